import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, sentence } from "./fixture.mjs";

const chars = charsOf({ 茜: "xi1", 草: "cao3", 红: "hong2", 色: "se4", 单: "dan1", 于: "yu2", 姓: "xing4" });

test("a hanzi no word row covers takes the majority label of its sentences, with enough purity", () => {
  const sentences = [
    sentence(0, "茜草", 0, "qian4"),
    sentence(1, "茜红", 0, "qian4"),
    sentence(2, "茜色", 0, "xi1"),
    sentence(3, "单姓", 0, "shan4"),
    sentence(4, "单于", 0, "dan1"),
  ];
  const r = build(["learnDefaults"], { sentences, chars, set: { defaultPurity: 0.6 } });
  assert.equal(r.chars.get("茜"), "qian4"); // 2 of 3
  assert.equal(r.chars.get("单"), "dan1"); // 1 of 2: a tie keeps the current reading
  assert.deepEqual(r.defaults, [{ ch: "茜", from: "xi1", to: "qian4", support: 2, total: 3 }]);
  assert.equal(build(["learnDefaults"], { sentences, chars, set: { defaultPurity: 0.7 } }).chars.get("茜"), "xi1");
});

test("sentences a word row decides count with the covered weight, and the words are selected again", () => {
  // the word 单于 chán yú covers 单 in two sentences; one sentence leaves 单 alone
  const sentences = [sentence(0, "单于", 0, "chan2"), sentence(1, "单于", 0, "chan2"), sentence(2, "单", 0, "shan4")];
  const entries = [entry("单于", "chan2 yu2"), entry("单姓", "shan4 xing4")];
  const learn = (coveredWeight) => build(["learnDefaults"], { sentences, chars, entries, set: { coveredWeight } });
  const plain = learn(0);
  assert.equal(plain.chars.get("单"), "shan4");
  assert.deepEqual(
    plain.rows.map((x) => x.word),
    ["单于"],
  );
  const weighted = learn(0.6); // shàn 1 against chán 2 × 0.6
  assert.equal(weighted.chars.get("单"), "chan2");
  // 单于 now reads as its characters and is no row; 单姓 is one
  assert.deepEqual(
    weighted.rows.map((x) => x.word),
    ["单姓"],
  );
});
