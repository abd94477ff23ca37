// Frame rows and the 得 complement words on small made-up sources: node --test test/
import test from "node:test";
import assert from "node:assert/strict";
import { frameCandidates, checkFrameRows } from "../lib/frames.mjs";
import { complementWords } from "../lib/recipe.mjs";

const chars = new Map([["只", "zhi3"], ["这", "zhe4"], ["每", "mei3"], ["是", "shi4"], ["手", "shou3"], ["长", "zhang3"], ["很", "hen3"], ["出", "chu1"]]);
const lexicon = { pinlu: new Map([["只", new Map([["zhi3", 3118], ["zhi1", 749]])], ["长", new Map([["zhang3", 1879], ["chang2", 1179]])], ["得", new Map([["de5", 5096], ["de2", 1496]])]]) };
const entry = (word, syls, freq = 1e-9, curated = false) => ({ word, syls: syls.split(" "), freq, curated });

test("frame candidates: only rows that change a reading, and only where the phrases agree", () => {
  const entries = [
    entry("这只手", "zhe4 zhi1 shou3"),
    entry("每只是", "mei3 zhi3 shi4", 1e-8), // the phrases read 每只 otherwise: no row
  ];
  const rows = frameCandidates(entries, chars, lexicon, { frameShare: 0.5 }).map((r) => `${r.word} ${r.syls.join(" ")}`);
  assert.ok(rows.includes("这只 zhe4 zhi1"));
  assert.ok(!rows.some((r) => r.startsWith("每只")));
  assert.ok(rows.includes("很长 hen3 chang2"));
  assert.ok(!rows.some((r) => r.startsWith("长出")), "长出 zhǎng is the single-character reading already");
});

test("frame rows the annotated sentences contradict are dropped", () => {
  const rows = [{ word: "这只", syls: ["zhe4", "zhi1"], at: 1 }, { word: "很长", syls: ["hen3", "chang2"], at: 1 }];
  const s = (run, pos, label) => ({ run, pos, label });
  const kept = checkFrameRows(rows, [s("这只是", 1, "zhi3"), s("这只是", 1, "zhi3"), s("这只手", 1, "zhi1"), s("很长的", 1, "chang2"), s("长很", 0, "zhang3")]);
  assert.deepEqual(kept.map((r) => r.word), ["很长"]);
});

test("得 complement words: unattested or phrase-backed X得 dé words go, curated and used ones stay", () => {
  const words = [
    entry("喝得", "he1 de2", 3e-12), // no use in complete.json
    entry("打得", "da3 de2", 5e-11), // rare, and a phrase writes 打得 + complement
    entry("获得", "huo4 de2", 1.6e-8), // frequent
    entry("夺得", "duo2 de2", 3e-12, true), // curated
    entry("求得", "qiu2 de2", 5e-11), // rare, but no phrase with the complement
  ];
  const entries = [...words, entry("打得火热", "da3 de5 huo3 re4")];
  const out = complementWords(words, entries, lexicon, { complementFloor: 3e-12, shadowFreq: 1e-9 }).map((w) => w.word);
  assert.deepEqual(out, ["喝得", "打得"]);
});
