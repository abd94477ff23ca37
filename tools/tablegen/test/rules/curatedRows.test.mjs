import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, read, sentence, words } from "./fixture.mjs";

test("a context row that is a curated word read otherwise is left out", () => {
  // 似的 sì de learned from 类似的 and 相似的, where 似 belongs to the word before it
  const chars = charsOf({
    似: "si4",
    的: "de5",
    类: "lei4",
    相: "xiang1",
    像: "xiang4",
    画: "hua4",
    话: "hua4",
    目: "mu4",
  });
  const entries = [
    entry("似的", "shi4 de5", 1e-7, true),
    entry("的话", "de5 hua4", 1e-7, true),
    entry("目的", "mu4 di4"),
  ];
  const sentences = [sentence(0, "类似的", 1, "si4"), sentence(1, "相似的", 1, "si4"), sentence(2, "目的话", 1, "de5")];
  const r = build(["learnContextRows", "curatedRows"], { sentences, chars, entries, set: { maxN: 2 } });
  assert.deepEqual(words(r.curatedRows), ["似的"]);
  assert.equal(read(r, "像画似的"), "xiang4 hua4 shi4 de5");
  assert.ok(words(r.contextRows).includes("目的"), "a row over a word that is not curated stays");
});
