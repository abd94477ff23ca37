import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, counts, sentence } from "./fixture.mjs";

test("a frequent hanzi takes a learned reading only where ordinary usage prefers it too", () => {
  const sentences = [
    sentence(0, "量体", 0, "liang2"),
    sentence(1, "量衣", 0, "liang2"),
    sentence(2, "为人", 0, "wei2"),
    sentence(3, "为止", 0, "wei2"),
  ];
  const chars = charsOf({ 量: "liang4", 体: "ti3", 衣: "yi1", 为: "wei4", 人: "ren2", 止: "zhi3" });
  const lexicon = {
    charsByFrequency: ["为", "量"],
    // the words holding 量 mostly read liáng; those holding 为 read wéi less than 为 alone is used
    usage: new Map([
      ["量", counts({ liang2: 5e-7, liang4: 1e-7 })],
      ["为", counts({ wei2: 2e-6 })],
    ]),
    ownFrequency: new Map([
      ["量", 1e-7],
      ["为", 3e-6],
    ]),
  };
  const r = build(["learnDefaults", "frequentHanzi", "usualReadings"], { sentences, chars, lexicon });
  assert.equal(r.chars.get("量"), "liang2");
  assert.equal(r.chars.get("为"), "wei4");
});
