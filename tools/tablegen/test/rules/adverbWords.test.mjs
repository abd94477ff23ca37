import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts, entry, words } from "./fixture.mjs";

test("X地 dì words complete.json gives no use are left out; used place words stay, whatever the phrases say", () => {
  const entries = [
    entry("劲地", "jin4 di4", 3e-12), // no use
    entry("满地", "man3 di4", 2e-8), // a place word in use
    entry("平地", "ping2 di4", 3e-12, true), // curated
    entry("使劲地", "shi3 jin4 de5", 1e-10),
  ];
  const chars = charsOf({ 地: "de5", 劲: "jin4", 满: "man3", 平: "ping2", 使: "shi3" });
  const lexicon = { pinlu: new Map([["地", counts({ de5: 4000, di4: 2000 })]]) };
  const r = build(["adverbWords"], { chars, entries, lexicon });
  assert.deepEqual(words(r.complements), ["劲地"]);
  assert.deepEqual(words(r.rows).sort(), ["平地", "满地"].sort());
});
