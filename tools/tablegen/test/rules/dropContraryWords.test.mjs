import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, sentence, words } from "./fixture.mjs";

test("rare words reading a polyphone against a clear majority of its labels are left out", () => {
  const sentences = Array.from({ length: 6 }, (_, i) => sentence(i, "行走", 0, "xing2"));
  // 行 alone reads a made-up syllable, so that every entry below is a word row
  const chars = charsOf({ 行: "heng2", 走: "zou3", 道: "dao4", 银: "yin2", 人: "ren2", 业: "ye4", 了: "le5" });
  const entries = [
    entry("道行", "dao4 hang2", 1e-12), // rare, against the labels: out
    entry("行道", "xing4 dao4", 1e-12), // another full tone: out
    entry("人行", "ren2 xing5", 1e-12), // a neutral tone does not count against it
    entry("行业", "hang2 ye4", 1e-12, true), // curated
    entry("银行", "yin2 hang2", 1e-7), // frequent
    entry("行了", "xing2 le5", 1e-12), // agrees
  ];
  const rows = (rules, set = {}) =>
    words(build(rules, { sentences, chars, entries, set: { dropRare: 1e-11, ...set } }).rows).sort();
  assert.deepEqual(rows(["dropContraryWords"]), ["人行", "行了", "行业", "银行"].sort());
  // five sentences are not enough for a clear majority
  assert.equal(rows(["dropContraryWords"], { dropSupport: 7 }).length, 6);
});
