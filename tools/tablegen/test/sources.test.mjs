// The sources as the generator reads them, on the pinned Unihan excerpt.
import test from "node:test";
import assert from "node:assert/strict";
import { loadPinlu } from "../lib/sources.mjs";

test("kHanyuPinlu's erhua r counts as the neutral er and is marked as a suffix", () => {
  const { pinlu, skipped, suffix } = loadPinlu();
  assert.equal(pinlu.get("儿").get("er5"), 3254);
  assert.equal(pinlu.get("儿").get("er2"), 581);
  assert.ok(suffix.get("儿").has("er5"));
  assert.ok(!skipped.some((s) => s.ch === "儿"));
});
