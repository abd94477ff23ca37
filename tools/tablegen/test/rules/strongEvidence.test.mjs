import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts, sentence } from "./fixture.mjs";

// 地 reads de as its everyday default; encyclopedia sentences read a free 地 dì.
const chars = charsOf({ 地: "di4", 等: "deng3", 两: "liang3", 各: "ge4", 驻: "zhu4" });
const lexicon = {
  pinlu: new Map([["地", counts({ de5: 5000, di4: 2000 })]]),
  listed: new Map([["地", new Set(["de5", "di4"])]]),
};
const places = (n) =>
  Array.from({ length: n }, (_, i) => sentence(i, ["等地", "两地", "各地", "驻地"][i % 4], 1, "di4"));

test("a learned default replaces a common everyday default only with enough sentences", () => {
  const rules = ["everydayDefaults", "learnDefaults", "strongEvidence"];
  const few = build(rules, { sentences: places(9), chars, lexicon });
  assert.equal(few.chars.get("地"), "de5");
  assert.deepEqual(
    few.strongRefused.map((x) => [x.ch, x.now, x.to, x.support]),
    [["地", "de5", "di4", 9]],
  );
  assert.equal(build(rules, { sentences: places(10), chars, lexicon }).chars.get("地"), "di4");
  // below everydayCommon the sentences decide as before
  assert.equal(
    build(rules, { sentences: places(9), chars, lexicon, set: { everydayCommon: 5001 } }).chars.get("地"),
    "di4",
  );
});
