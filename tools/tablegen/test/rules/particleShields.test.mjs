import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, read, words } from "./fixture.mjs";

test("a rare word read as its characters shields a neutral particle from a shorter row", () => {
  const chars = charsOf({ 默: "mo4", 地: "de5", 点: "dian3", 大: "da4", 头: "tou2" });
  const entries = [
    entry("地点", "di4 dian3", 2.4e-9),
    entry("默默地", "mo4 mo4 de5", 7.7e-10), // 地 de against the row's dì
    entry("大地", "da4 de5", 1e-10), // (reading made up) as long as the row and rarer: it ranks below the row
    entry("点点", "dian3 dian3", 1e-10), // agrees with the row where they meet
  ];
  const r = build(["shieldWords", "particleShields"], { chars, entries });
  assert.deepEqual(words(r.rows), ["默默地", "地点"]);
  assert.equal(read(r, "默默地点头"), "mo4 mo4 de5 dian3 tou2");
});
