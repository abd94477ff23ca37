import test from "node:test";
import assert from "node:assert/strict";
import { applyRules, charsOf, entry } from "./fixture.mjs";

test("a row that fixes nothing yields to rarer words, and to words reading the shared hanzi otherwise", () => {
  const chars = charsOf({ 还: "hai2", 给: "gei3", 了: "le5", 肮: "ang1", 脏: "zang4", 的: "de5", 心: "xin1" });
  const contextRows = [
    { word: "给了", syls: ["gei3", "le5"], at: 1, support: 4 }, // reads as alone: yields to the rare 还给
    { word: "脏的", syls: ["zang4", "de5"], at: 0, support: 2 }, // yields to 肮脏, which reads 脏 zāng
    { word: "心的", syls: ["xin1", "de5"], at: 1, support: 2 }, // no word to yield to
  ];
  const entries = [
    entry("还给", "huan2 gei3", 2.7e-10),
    entry("肮脏", "ang1 zang1", 2.9e-10),
    entry("心的", "xin1 de5", 3e-12),
  ];
  const yieldedTo = (set) =>
    applyRules(
      ["plainEdgeWords", "edgeWords", "placeRows"],
      { contextRows, entries, chars },
      { plainEdgeFreq: 1e-10, ...set },
    ).yielded.map((y) => [y.row.word, y.words]);
  assert.deepEqual(yieldedTo({ plainEdgeAny: false }), [["给了", ["还给"]]]);
  assert.deepEqual(yieldedTo({}), [
    ["给了", ["还给"]],
    ["脏的", ["肮脏"]],
  ]);
  assert.deepEqual(yieldedTo({ plainEdgeFreq: 1e-9 }), []);
});
