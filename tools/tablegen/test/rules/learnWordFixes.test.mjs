import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, read, sentence } from "./fixture.mjs";

test("a word that decides a polyphone against most of its sentences takes their label", () => {
  const chars = charsOf({ 银: "yin2", 行: "hang2", 看: "kan4", 着: "zhao2" });
  const entries = [entry("银行", "yin2 xing2"), entry("看着", "kan4 zhe5")];
  const sentences = [
    sentence(0, "银行", 1, "hang2"),
    sentence(1, "银行", 1, "hang2"),
    sentence(2, "银行", 1, "xing2"),
    sentence(3, "看着", 1, "zhe2"),
  ];
  const r = build(["learnWordFixes"], { sentences, chars, entries, set: { keepNeutral: true } });
  assert.deepEqual(r.fixes, [{ word: "银行", at: 1, from: "xing2", to: "hang2", support: 2, total: 3 }]);
  assert.equal(read(r, "银行"), "yin2 hang2");
  assert.equal(read(r, "看着"), "kan4 zhe5"); // the word source's neutral tone stands
});
