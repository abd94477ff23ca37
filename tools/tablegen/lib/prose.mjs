// The hand-checked prose fixture tests/tables/prose.txt: pairs of lines, a sentence and then
// its expected syllables in tone-number form (zhong1 guo2; 5 = neutral tone), one per hanzi of
// U+4E00..U+9FA5, separated by spaces; "a/b" accepts either reading. Lines starting with # and empty lines are skipped.
// The expected readings of 一 and 不 carry their tone changes; unless asked to count them, the
// scoring compares only their letters. Counting them, the converter's output goes through the
// 一/不 step (yibu.mjs) first, with the converter's single-character readings as citation tones.
import fs from "node:fs";
import path from "node:path";
import { HERE } from "./sources.mjs";
import { hanziRuns } from "./engine.mjs";
import { applyYiBuToRun } from "./yibu.mjs";

export const PROSE_FIXTURE = path.resolve(HERE, "..", "..", "tests", "tables", "prose.txt");

export function loadProse(file = PROSE_FIXTURE) {
  const lines = fs
    .readFileSync(file, "utf8")
    .split("\n")
    .map((l) => l.replace(/\r$/, "").trim())
    .filter((l) => l && !l.startsWith("#"));
  if (lines.length % 2) throw new Error(`${file}: a sentence without its pinyin line`);
  const out = [];
  for (let i = 0; i < lines.length; i += 2) {
    const text = lines[i],
      want = lines[i + 1].split(/\s+/).map((s) => s.toLowerCase().replace(/v/g, "ü"));
    const hanzi = hanziRuns(text)
      .map(([, r]) => r)
      .join("");
    if (hanzi.length !== want.length)
      throw new Error(`${file}: "${text}" has ${hanzi.length} hanzi but ${want.length} syllables`);
    for (const w of want)
      if (!/^[a-zü]+[1-5](\/[a-zü]+[1-5])*$/.test(w)) throw new Error(`${file}: "${text}": bad syllable "${w}"`);
    out.push({ text, want });
  }
  return out;
}

const TONE_FREE = new Set(["一", "不"]);

// Whether `got` (zhong1) is an accepted reading of `hanzi` expected as `want` (a or a/b).
export function sameReading(hanzi, want, got, { yiBuTone = false } = {}) {
  const accepted = want.split("/");
  if (yiBuTone || !TONE_FREE.has(hanzi)) return accepted.includes(got);
  return accepted.some((w) => w.slice(0, -1) === got.slice(0, -1));
}

export function scoreProse(converter, sentences, options = {}) {
  let ok = 0,
    n = 0;
  const errors = [];
  for (const { text, want } of sentences) {
    let k = 0;
    for (const [, run] of hanziRuns(text)) {
      let got = converter.convert(run);
      if (options.yiBuTone) got = applyYiBuToRun(run, got, (ch) => converter.chars.get(ch));
      for (let i = 0; i < run.length; i++, k++) {
        n++;
        if (sameReading(run[i], want[k], got[i], options)) ok++;
        else errors.push({ hanzi: run[i], want: want[k], got: got[i], text });
      }
    }
  }
  return { accuracy: n ? ok / n : 1, n, ok, errors };
}
