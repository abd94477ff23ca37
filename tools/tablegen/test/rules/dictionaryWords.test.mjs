import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, words } from "./fixture.mjs";

test("the first recipe: words read otherwise than their characters, longest, then most frequent, then curated first", () => {
  const chars = charsOf({ 银: "yin2", 行: "xing2", 长: "chang2", 大: "da4", 人: "ren2", 走: "zou3" });
  const entries = [
    entry("行走", "xing2 zou3", 1e-7), // read as its characters: no row
    entry("长大", "zhang3 da4", 1e-8),
    entry("银行", "yin2 hang2", 1e-7),
    entry("大人", "da4 ren5", 1e-8, true),
    entry("长大人", "zhang3 da4 ren2", 1e-12),
  ];
  const r = build([], { chars, entries });
  assert.deepEqual(words(r.rows), ["长大人", "银行", "大人", "长大"]);
  assert.deepEqual(r.chars, chars);
});
