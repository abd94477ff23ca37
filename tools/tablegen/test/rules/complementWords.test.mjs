import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts, entry, words } from "./fixture.mjs";

test("得 complement words: unattested or phrase-backed X得 dé words go, curated and used ones stay", () => {
  const entries = [
    entry("喝得", "he1 de2", 3e-12), // no use in complete.json
    entry("打得", "da3 de2", 5e-11), // rare, and a phrase writes 打得 + complement
    entry("获得", "huo4 de2", 1.6e-8), // frequent
    entry("夺得", "duo2 de2", 3e-12, true), // curated
    entry("求得", "qiu2 de2", 5e-11), // rare, but no phrase with the complement
    entry("打得火热", "da3 de5 huo3 re4"),
  ];
  const chars = charsOf({ 得: "de5", 喝: "he1", 打: "da3", 获: "huo4", 夺: "duo2", 求: "qiu2", 火: "huo3", 热: "re4" });
  const lexicon = { pinlu: new Map([["得", counts({ de5: 5096, de2: 1496 })]]) };
  const r = build(["complementWords"], { chars, entries, lexicon });
  assert.deepEqual(words(r.complements), ["打得", "喝得"]);
  assert.deepEqual(words(r.rows).sort(), ["夺得", "求得", "获得"].sort());
  // where kHanyuPinlu counts 得 mostly as dé, every word stays
  const dé = { pinlu: new Map([["得", counts({ de5: 1000, de2: 1496 })]]) };
  assert.deepEqual(build(["complementWords"], { chars, entries, lexicon: dé }).complements, []);
});
