import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts, sentence } from "./fixture.mjs";

test("a learned default with few sentences is refused where kHanyuPinlu counts it rarely", () => {
  const chars = charsOf({ 咋: "za3", 办: "ban4", 样: "yang4", 舌: "she2", 哄: "hong1", 骗: "pian4" });
  const lexicon = {
    pinlu: new Map([
      ["咋", counts({ za3: 20, ze2: 1 })],
      ["哄", counts({ hong1: 26, hong3: 14 })],
    ]),
  };
  const ze = (n) => Array.from({ length: n }, (_, i) => sentence(i, ["咋舌", "咋样"][i % 2], 0, "ze2"));
  const after = (sentences) => build(["learnDefaults", "pinluGuard"], { sentences, chars, lexicon }).chars;
  assert.equal(after(ze(2)).get("咋"), "za3");
  assert.equal(after(ze(3)).get("咋"), "ze2"); // enough sentences
  assert.equal(after([sentence(0, "哄骗", 0, "hong3")]).get("哄"), "hong3"); // counted over half as often
});
