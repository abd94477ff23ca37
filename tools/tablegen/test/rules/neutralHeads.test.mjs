import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, read } from "./fixture.mjs";

test("a two-hanzi word reads neutral where the words it heads and kHanyuPinlu agree", () => {
  const entries = [
    entry("东西", "dong1 xi1", 1.9e-8),
    entry("坏东西", "huai4 dong1 xi5", 1.9e-11),
    entry("小东西", "xiao3 dong1 xi5", 8.2e-11),
    entry("狗东西", "gou3 dong1 xi1", 5.9e-11),
    entry("东西南北", "dong1 xi1 nan2 bei3", 9.6e-11),
    // the words it heads read it neutral, but kHanyuPinlu counts the toned reading more
    entry("人家", "ren2 jia1", 8.3e-9),
    entry("老人家", "lao3 ren2 jia5", 1e-9),
    entry("别人家", "bie2 ren2 jia5", 1e-9),
    // kHanyuPinlu agrees, but only one word it heads reads it neutral
    entry("瓜子", "gua1 zi3", 4.3e-10),
    entry("嗑瓜子", "ke4 gua1 zi5", 1e-11),
  ];
  const pinlu = new Map([
    [
      "西",
      new Map([
        ["xi5", 902],
        ["xi1", 738],
      ]),
    ],
    [
      "家",
      new Map([
        ["jia1", 4719],
        ["jia5", 461],
      ]),
    ],
    [
      "子",
      new Map([
        ["zi5", 6853],
        ["zi3", 1114],
      ]),
    ],
  ]);
  const chars = charsOf({
    东: "dong1",
    西: "xi1",
    南: "nan2",
    北: "bei3",
    人: "ren2",
    家: "jia1",
    瓜: "gua1",
    子: "zi3",
  });
  const r = build(["neutralHeads"], { chars, entries, lexicon: { pinlu } });
  assert.deepEqual(r.neutralHeads, [{ word: "东西", from: "dong1 xi1", to: "dong1 xi5" }]);
  assert.equal(read(r, "东西"), "dong1 xi5");
  assert.deepEqual(r.entries.find((e) => e.word === "东西南北").syls, ["dong1", "xi1", "nan2", "bei3"]);
  assert.equal(read(r, "人家"), "ren2 jia1");
  assert.equal(read(r, "瓜子"), "gua1 zi3");
});
