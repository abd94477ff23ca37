import test from "node:test";
import assert from "node:assert/strict";
import { frameCandidates, checkFrameRows } from "../../lib/frames.mjs";
import { build, charsOf, counts, entry, read, sentence } from "./fixture.mjs";

const chars = charsOf({
  只: "zhi3",
  这: "zhe4",
  每: "mei3",
  是: "shi4",
  手: "shou3",
  长: "zhang3",
  很: "hen3",
  出: "chu1",
});
const lexicon = {
  pinlu: new Map([
    ["只", counts({ zhi3: 3118, zhi1: 749 })],
    ["长", counts({ zhang3: 1879, chang2: 1179 })],
  ]),
};

test("frame candidates: only rows that change a reading, and only where the phrases agree", () => {
  const entries = [
    entry("这只手", "zhe4 zhi1 shou3"),
    entry("每只是", "mei3 zhi3 shi4", 1e-8), // the phrases read 每只 otherwise: no row
  ];
  const rows = frameCandidates(entries, chars, lexicon, { frameShare: 0.5 }).map(
    (r) => `${r.word} ${r.syls.join(" ")}`,
  );
  assert.ok(rows.includes("这只 zhe4 zhi1"));
  assert.ok(!rows.some((r) => r.startsWith("每只")));
  assert.ok(rows.includes("很长 hen3 chang2"));
  assert.ok(!rows.some((r) => r.startsWith("长出")), "长出 zhǎng is the single-character reading already");
});

test("frame rows the annotated sentences contradict are dropped", () => {
  const rows = [
    { word: "这只", syls: ["zhe4", "zhi1"], at: 1 },
    { word: "很长", syls: ["hen3", "chang2"], at: 1 },
  ];
  const s = (run, pos, label) => ({ run, pos, label });
  const kept = checkFrameRows(rows, [
    s("这只是", 1, "zhi3"),
    s("这只是", 1, "zhi3"),
    s("这只手", 1, "zhi1"),
    s("很长的", 1, "chang2"),
    s("长很", 0, "zhang3"),
  ]);
  assert.deepEqual(
    kept.map((r) => r.word),
    ["很长"],
  );
});

test("in the recipe the frame rows go with the phrase rows, checked against the training sentences", () => {
  const sentences = [sentence(0, "这只是", 1, "zhi3"), sentence(1, "这只是", 1, "zhi3")];
  const entries = [entry("这只手", "zhe4 zhi1 shou3")];
  const r = build(["frames", "phraseRows"], { chars, entries, lexicon });
  assert.equal(read(r, "这只"), "zhe4 zhi1");
  assert.equal(read(r, "很长"), "hen3 chang2");
  assert.equal(read(build(["frames", "phraseRows"], { sentences, chars, entries, lexicon }), "这只"), "zhe4 zhi3");
});
