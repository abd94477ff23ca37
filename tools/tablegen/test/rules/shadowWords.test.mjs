import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts, entry, words } from "./fixture.mjs";

const chars = charsOf({
  美: "mei3",
  的: "de5",
  甜: "tian2",
  优: "you1",
  完: "wan2",
  目: "mu4",
  标: "biao1",
  一: "yi1",
});

test("a word the phrases holding it read otherwise is left out; longer words keep their row", () => {
  const entries = [
    entry("美的", "mei3 di4", 2e-9),
    entry("甜美的", "tian2 mei3 de5", 1e-10),
    entry("优美的", "you1 mei3 de5", 1e-10),
    entry("完美的", "wan2 mei3 de5", 1e-10),
    entry("目的", "mu4 di4", 1e-7),
    entry("目的美的", "mu4 di4 mei3 di4", 1e-11), // holds 美的 and reads it so, and keeps its own row
  ];
  const r = build(["shadowWords"], { chars, entries, set: { shadowFreq: 0 } });
  assert.deepEqual([...r.shadows], ["美的"]);
  assert.deepEqual(words(r.rows).sort(), ["目的", "目的美的"].sort());
  assert.deepEqual(
    [...build(["shadowWords"], { chars, entries, set: { shadowFreq: 0, shadowShare: 0.99 } }).shadows],
    [],
  );
});

test("a rare word reading one of the most common hanzi in a reading of under 1 % of its uses is left out", () => {
  const entries = [entry("标的", "biao1 di4", 1e-10), entry("目的", "mu4 di4", 1e-7), entry("的一", "de5 yi2", 1e-10)];
  const lexicon = {
    pinlu: new Map([
      ["的", counts({ de5: 20000, di4: 150 })],
      ["一", counts({ yi1: 15000, yi2: 20 })],
    ]),
  };
  const r = build(["shadowWords"], { chars, entries, lexicon });
  assert.deepEqual([...r.shadows], ["标的"]); // 目的 is frequent; 一 changes its tone
});
