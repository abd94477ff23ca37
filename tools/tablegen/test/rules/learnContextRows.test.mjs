import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts, entry, read, sentence, words } from "./fixture.mjs";

const chars = charsOf({
  长: "chang2",
  大: "da4",
  得: "de2",
  很: "hen3",
  快: "kuai4",
  看: "kan4",
  着: "zhao2",
  枇: "pi2",
  杷: "pa2",
  树: "shu4",
});

test("runs of hanzi around a labelled polyphone become rows where they fix a sentence", () => {
  const sentences = [
    sentence(0, "长大", 0, "zhang3"),
    sentence(1, "长大", 0, "zhang3"),
    sentence(2, "长大", 0, "chang2"),
    sentence(3, "长得快", 0, "zhang3"), // one sentence: a row at support 1
    sentence(4, "很长", 1, "chang2"),
    sentence(5, "很长", 1, "chang2"), // fixes nothing, but confirms
  ];
  const r = build(["learnContextRows"], { sentences, chars, set: { keepSupport: 2 } });
  assert.equal(read(r, "长大"), "zhang3 da4");
  assert.equal(read(r, "长得快"), "zhang3 de2 kuai4");
  assert.ok(words(r.contextRows).includes("很长"));
  assert.equal(r.contextRows.find((x) => x.word === "长大").support, 2);
  // a purity above 2 of 3 leaves 长大 out; without confirming rows 很长 goes
  const strict = build(["learnContextRows"], { sentences, chars, set: { purity: 0.7, keepSupport: 0 } });
  assert.deepEqual(words(strict.contextRows).sort(), ["长得", "长得快"].sort());
});

test("a word source's neutral tone stands against a label with only another tone, where keepNeutral says", () => {
  const entries = [entry("看着", "kan4 zhe5"), entry("枇杷", "pi2 pa5")];
  const sentences = [sentence(0, "看着", 1, "zhe2"), sentence(1, "枇杷树", 1, "pa2")];
  const lexicon = { pinlu: new Map([["着", counts({ zhe5: 3000, zhao2: 300 })]]) };
  const rows = (keepNeutral) =>
    build(["learnContextRows"], { sentences, chars, entries, lexicon, set: { keepNeutral } });
  assert.equal(read(rows(true), "枇杷树"), "pi2 pa5 shu4");
  assert.equal(read(rows("pinlu"), "枇杷树"), "pi2 pa2 shu4"); // kHanyuPinlu does not count 杷 pa
  assert.equal(read(rows("pinlu"), "看着"), "kan4 zhe5");
  assert.equal(read(rows(false), "看着"), "kan4 zhe2");
});
