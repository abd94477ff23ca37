// The annotated CPP sentences: each has one polyphonic hanzi wrapped in U+2581 marks and its
// reading in tone-number form (le5, lu:4, nu:e4).
import fs from "node:fs";
import path from "node:path";
import { hanziRuns } from "./engine.mjs";
import { SYLLABLE_SET } from "./syllable.mjs";

const MARK = "\u2581";

// "lu:4" -> "lü4", "nu:e4" -> "nüe4", "le5" -> "le5"
export function labelKey(label) {
  return label.trim().toLowerCase().replace(/u:/g, "ü").replace(/v/g, "ü");
}

// { sentences: [{ index, text, runs: [[offset, run]], run, pos, label, target }], unspellable }:
// `run` is the run of hanzi that holds the labelled character, `pos` its index in that run (the
// scorer cuts sentences at every character that is not a hanzi of the block, so no word spans
// punctuation). Sentences whose label is no Hanyu Pinyin syllable (儿 labelled "r5", the
// erhua suffix) are left out of learning and scoring alike and listed in `unspellable`: the
// tables cannot write such a reading. `index` stays the line number, so the folds keep their
// sentences.
export function loadCpp(dir, split) {
  const read = (f) =>
    fs
      .readFileSync(path.join(dir, f), "utf8")
      .split("\n")
      .map((l) => l.replace(/\r$/, ""))
      .filter((l, i, a) => i < a.length - 1 || l !== "");
  const sents = read(`${split}.sent`),
    labels = read(`${split}.lb`);
  if (sents.length !== labels.length) throw new Error(`${split}: ${sents.length} sentences, ${labels.length} labels`);
  const all = sents.map((s, i) => {
    const parts = s.split(MARK);
    if (parts.length !== 3 || parts[1].length !== 1)
      throw new Error(`${split}.sent line ${i + 1}: expected one marked character`);
    const text = parts.join("");
    const at = parts[0].length;
    const runs = hanziRuns(text);
    const hit = runs.find(([o, r]) => at >= o && at < o + r.length);
    return {
      index: i,
      text,
      runs,
      run: hit ? hit[1] : null,
      pos: hit ? at - hit[0] : -1,
      target: parts[1],
      label: labelKey(labels[i]),
    };
  });
  const spellable = (s) => SYLLABLE_SET.has(s.label.replace(/[1-5]$/, ""));
  return { sentences: all.filter(spellable), unspellable: all.filter((s) => !spellable(s)) };
}

const stripTone = (k) => k.replace(/[1-5]$/, "");

// Accuracy of a converter on sentences: { toned, toneless, n, errors: [{ target, label, got, text }] }
export function score(converter, sentences) {
  let ok = 0,
    okTl = 0;
  const errors = [];
  for (const s of sentences) {
    const got = s.run ? converter.convert(s.run)[s.pos] : null;
    if (got === s.label) ok++;
    else errors.push({ target: s.target, label: s.label, got, text: s.text, index: s.index });
    if (got && stripTone(got) === stripTone(s.label)) okTl++;
  }
  const n = sentences.length;
  return { toned: ok / n, toneless: okTl / n, n, errors };
}
