import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts } from "./fixture.mjs";

test("everyday defaults: near ties in the phrases go to kHanyuPinlu, clear preferences and uncounted readings stay", () => {
  const lexicon = {
    pinlu: new Map([
      ["干", counts({ gan4: 1464, gan1: 482 })], // phrases prefer gān 1.2 times: a near tie
      ["倒", counts({ dao4: 530, dao3: 365 })], // phrases prefer dǎo 2.4 times
      ["佛", counts({ fu2: 252 })], // kHanyuPinlu never counts fó
      ["儿", counts({ er5: 3254, er2: 581 })], // the erhua suffix
      ["子", counts({ zi5: 900, zi3: 400 })], // a word's unstressed syllable (孩子)
      ["啦", counts({ la5: 300, la1: 10 })], // the particle: pinyin-pro lists it, the words rarely read it so
    ]),
    pinluSuffix: new Map([["儿", new Set(["er5"])]]),
    listed: new Map([
      ["儿", new Set(["er2"])],
      ["子", new Set(["zi3", "zi5"])],
      ["啦", new Set(["la1", "la5"])],
    ]),
    usage: new Map([
      ["子", counts({ zi5: 8, zi3: 2 })],
      ["啦", counts({ la1: 3, la5: 1 })],
    ]),
    freeUsage: new Map([
      ["干", counts({ gan1: 2.6, gan4: 2.15 })],
      ["倒", counts({ dao3: 2.4, dao4: 1 })],
      ["佛", counts({ fo2: 1.1, fu2: 1 })],
    ]),
  };
  const chars = charsOf({ 干: "gan1", 倒: "dao3", 佛: "fo2", 儿: "er2", 子: "zi3", 啦: "la1" });
  const r = build(["everydayDefaults"], { chars, lexicon });
  assert.deepEqual(Object.fromEntries(r.chars), { 干: "gan4", 倒: "dao3", 佛: "fo2", 儿: "er5", 子: "zi3", 啦: "la5" });
  assert.deepEqual(
    r.everyday.map((c) => c.ch),
    ["儿", "啦", "干"],
  );
});
