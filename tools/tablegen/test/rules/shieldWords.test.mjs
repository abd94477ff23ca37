import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, read, words } from "./fixture.mjs";

test("a frequent word read as its characters keeps a rarer row off its boundary", () => {
  const chars = charsOf({ 严: "yan2", 重: "zhong4", 传: "chuan2", 染: "ran3", 名: "ming2", 单: "dan1", 于: "yu2" });
  const entries = [
    entry("重传", "chong2 chuan2", 1e-10), // a rarer row
    entry("严重", "yan2 zhong4", 1e-8), // shields 重
    entry("传染", "chuan2 ran3", 1e-11), // too rare to shield
    entry("单于", "chan2 yu2", 1e-9),
    entry("名单", "ming2 dan1", 1e-9), // as frequent as 单于: it does not rank above the row
  ];
  const r = build(["shieldWords"], { chars, entries });
  assert.deepEqual(words(r.rows), ["严重", "单于", "重传"]);
  assert.equal(read(r, "严重传染"), "yan2 zhong4 chuan2 ran3");
});
