// Everyday defaults from kHanyuPinlu, on the pinned Unihan excerpt and small made-up sources:
// node --test test/
import test from "node:test";
import assert from "node:assert/strict";
import { loadPinlu } from "../lib/sources.mjs";
import { everydayChars } from "../lib/recipe.mjs";

test("kHanyuPinlu's erhua r counts as the neutral er and is marked as a suffix", () => {
  const { pinlu, skipped, suffix } = loadPinlu();
  assert.equal(pinlu.get("儿").get("er5"), 3254);
  assert.equal(pinlu.get("儿").get("er2"), 581);
  assert.ok(suffix.get("儿").has("er5"));
  assert.ok(!skipped.some((s) => s.ch === "儿"));
});

test("everyday defaults: near ties in the phrases go to kHanyuPinlu, clear preferences and uncounted readings stay", () => {
  const pinlu = (pairs) => new Map(pairs);
  const lexicon = {
    pinlu: new Map([
      ["干", pinlu([["gan4", 1464], ["gan1", 482]])], // phrases prefer gān 1.2 times: a near tie
      ["倒", pinlu([["dao4", 530], ["dao3", 365]])], // phrases prefer dǎo 2.4 times
      ["佛", pinlu([["fu2", 252]])], // kHanyuPinlu never counts fó
      ["儿", pinlu([["er5", 3254], ["er2", 581]])], // the erhua suffix
      ["子", pinlu([["zi5", 900], ["zi3", 400]])], // a word's unstressed syllable (孩子)
    ]),
    pinluSuffix: new Map([["儿", new Set(["er5"])]]),
    listed: new Map([["儿", new Set(["er2"])], ["子", new Set(["zi3", "zi5"])]]),
    usage: new Map([["子", new Map([["zi5", 8], ["zi3", 2]])]]),
    freeUsage: new Map([
      ["干", new Map([["gan1", 2.6], ["gan4", 2.15]])],
      ["倒", new Map([["dao3", 2.4], ["dao4", 1]])],
      ["佛", new Map([["fo2", 1.1], ["fu2", 1]])],
    ]),
  };
  const base = new Map([["干", "gan1"], ["倒", "dao3"], ["佛", "fo2"], ["儿", "er2"], ["子", "zi3"]]);
  const { chars } = everydayChars(base, lexicon, { everydayShare: 0.5, everydayTie: 1.5 });
  assert.deepEqual(Object.fromEntries(chars), { 干: "gan4", 倒: "dao3", 佛: "fo2", 儿: "er5", 子: "zi3" });
});
