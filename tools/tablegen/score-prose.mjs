// Scores a built quillet-convert on the hand-checked prose fixture: the share of hanzi read
// right, once with the tone of 一 and 不 compared and once without, and the most frequent misses.
// Before comparing the tones of 一 and 不, the output goes through the 一/不 step (lib/yibu.mjs,
// with the single-character readings of tables/ as citation tones); the step gives the same
// result on output that already carries its changes. --no-step compares the output as it is.
//
//   node tools/tablegen/score-prose.mjs [path/to/quillet-convert] [--top N] [--no-step]
import { execFileSync } from "node:child_process";
import path from "node:path";
import { loadProse, sameReading } from "./lib/prose.mjs";
import { hanziRuns } from "./lib/engine.mjs";
import { UNMARK } from "./lib/syllable.mjs";
import { HERE } from "./lib/sources.mjs";
import { loadStoredTables } from "./lib/stored.mjs";
import { applyYiBuToRun } from "./lib/yibu.mjs";

const args = process.argv.slice(2);
let top = 20;
const topAt = args.indexOf("--top");
if (topAt >= 0) {
  top = Number(args[topAt + 1]);
  if (!Number.isInteger(top) || top < 0) throw new Error("--top needs a whole number");
  args.splice(topAt, 2);
}
const noStep = args.indexOf("--no-step");
if (noStep >= 0) args.splice(noStep, 1);
const cli = args[0] ?? path.resolve(HERE, "..", "..", "build", "cli", "quillet-convert");
const { chars } = loadStoredTables(path.resolve(HERE, "..", "..", "tables"));

// "zhōng" -> "zhong1", "ba" -> "ba5"
function toneNumber(syllable) {
  let tone = 5,
    letters = "";
  for (const c of syllable) {
    const mark = UNMARK.get(c);
    if (mark) {
      letters += mark[0];
      tone = mark[1];
    } else letters += c;
  }
  return letters + tone;
}

const sentences = loadProse();
const output = execFileSync(cli, ["--tone", "marked", "--case", "lower", "--per-line", "1000000"], {
  input: sentences.map((s) => s.text).join("\n") + "\n",
  maxBuffer: 1 << 28,
})
  .toString("utf8")
  .split("\n")
  .filter((l) => l.trim() !== "");
if (output.length !== sentences.length)
  throw new Error(`${sentences.length} sentences but ${output.length} lines of output`);

const ways = [
  { name: "一/不 tones compared", yiBuTone: true },
  { name: "一/不 tones not compared", yiBuTone: false },
];
for (const way of ways) Object.assign(way, { ok: 0, n: 0, misses: new Map() });
sentences.forEach(({ text, want }, i) => {
  const syllables = (output[i].match(/[a-zāáǎàēéěèīíǐìōóǒòūúǔùüǘǚǜ]+/g) ?? []).map(toneNumber);
  const runs = hanziRuns(text).map(([, run]) => run),
    hanzi = runs.join("");
  if (syllables.length !== hanzi.length)
    throw new Error(`"${text}": ${hanzi.length} hanzi but ${syllables.length} syllables in "${output[i]}"`);
  // the step, run by run (the text between two runs is no hanzi)
  const got = [];
  for (const run of runs) {
    const part = syllables.slice(got.length, got.length + run.length);
    got.push(...(noStep >= 0 ? part : applyYiBuToRun(run, part, (ch) => chars.get(ch))));
  }
  for (let k = 0; k < hanzi.length; k++) {
    for (const way of ways) {
      way.n++;
      if (sameReading(hanzi[k], want[k], got[k], way)) {
        way.ok++;
        continue;
      }
      const key = `${hanzi[k]} ${want[k]} -> ${got[k]}`;
      way.misses.set(key, (way.misses.get(key) ?? 0) + 1);
    }
  }
});

for (const way of ways) {
  console.log(`${way.name}: ${way.ok} of ${way.n} hanzi right, ${((100 * way.ok) / way.n).toFixed(2)} %`);
  const frequent = [...way.misses].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1)).slice(0, top);
  for (const [key, count] of frequent) console.log(`  ${count}\t${key}`);
}
