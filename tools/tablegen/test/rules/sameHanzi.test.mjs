import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, read, sentence } from "./fixture.mjs";

test("a repeated hanzi of a context row reads as the labelled one, neutral tones excepted", () => {
  const chars = charsOf({ 奄: "yan1", 息: "xi1", 妈: "ma1" });
  const sentences = [sentence(0, "奄奄一息", 0, "yan3"), sentence(1, "妈妈", 1, "ma5")];
  const r = build(["learnContextRows", "sameHanzi"], { sentences, chars, set: { maxN: 2 } });
  assert.equal(read(r, "奄奄"), "yan3 yan3");
  assert.equal(read(r, "妈妈"), "ma1 ma5");
});
