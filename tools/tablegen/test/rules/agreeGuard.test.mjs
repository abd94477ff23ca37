import test from "node:test";
import assert from "node:assert/strict";
import { everydayAgrees } from "../../rules/agreeGuard.mjs";
import { build, charsOf, counts, sentence } from "./fixture.mjs";

const lexicon = {
  pinlu: new Map([
    ["攒", counts({ zan3: 10 })],
    ["挑", counts({ tiao1: 155, tiao3: 52 })],
    ["哄", counts({ hong1: 26, hong3: 14 })],
    ["什", counts({ shen2: 4045 })],
  ]),
  freeUsage: new Map([
    ["攒", counts({ zan3: 4.7, cuan2: 1.5 })],
    ["挑", counts({ tiao1: 16.6, tiao3: 3.2 })],
    ["哄", counts({ hong1: 2.8, hong3: 1.2 })],
    ["什", counts({ shi2: 6.8 })],
    ["崴", counts({ wai3: 4.2 })],
  ]),
};
const opt = { pinluGuard: 0.5, pinluStrong: 3 };

test("the phrases and kHanyuPinlu agreeing on the curated reading refuse a learned one", () => {
  const cases = [
    ["攒", "zan3", "cuan2", 16.6, true], // kHanyuPinlu never counts cuán: refused however many sentences
    ["挑", "tiao1", "tiao3", 5.2, true], // tiǎo a third of tiāo
    ["哄", "hong1", "hong3", 1.6, false], // over half as often in kHanyuPinlu
    ["什", "shen2", "shi2", 10.3, false], // the phrases prefer the learned shí
    ["崴", "wai3", "wei1", 2, true], // no kHanyuPinlu count: the phrases refuse a weak default
    ["崴", "wai3", "wei1", 3, false], // ... not one with enough sentences
  ];
  for (const [ch, now, to, support, want] of cases)
    assert.equal(everydayAgrees(lexicon, opt, ch, now, to, support), want, `${ch} ${to} ${support}`);
});

test("in the recipe the refusal holds however many sentences support the learned reading", () => {
  const sentences = Array.from({ length: 20 }, (_, i) => sentence(i, i % 2 ? "攒动" : "攒聚", 0, "cuan2"));
  const chars = charsOf({ 攒: "zan3", 动: "dong4", 聚: "ju4" });
  const r = build(["learnDefaults", "agreeGuard"], { sentences, chars, lexicon });
  assert.equal(r.chars.get("攒"), "zan3");
  assert.deepEqual(
    r.agreeRefused.map((x) => [x.ch, x.to, x.support]),
    [["攒", "cuan2", 20]],
  );
});
