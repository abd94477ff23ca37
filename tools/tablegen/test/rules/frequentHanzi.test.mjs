import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, sentence } from "./fixture.mjs";

test("the most frequent hanzi keep their curated reading against the sentences, rarer ones take the label", () => {
  const sentences = [
    sentence(0, "为人", 0, "wei2"),
    sentence(1, "为止", 0, "wei2"),
    sentence(2, "茜草", 0, "qian4"),
    sentence(3, "茜红", 0, "qian4"),
  ];
  const chars = charsOf({ 为: "wei4", 人: "ren2", 止: "zhi3", 茜: "xi1", 草: "cao3", 红: "hong2" });
  const lexicon = { charsByFrequency: ["的", "为", "人"] };
  const r = build(["learnDefaults", "frequentHanzi"], { sentences, chars, lexicon, set: { keepFrequent: 2 } });
  assert.equal(r.chars.get("为"), "wei4");
  assert.equal(r.chars.get("茜"), "qian4");
  // beyond the first keepFrequent hanzi the label wins
  assert.equal(
    build(["learnDefaults", "frequentHanzi"], { sentences, chars, lexicon, set: { keepFrequent: 1 } }).chars.get("为"),
    "wei2",
  );
});
