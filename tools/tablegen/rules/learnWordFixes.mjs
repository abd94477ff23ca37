// Word fixes: a dictionary word that decides a polyphone against its labels takes the majority label.
import { Converter } from "../lib/engine.mjs";
import { countLabel, majority } from "../lib/tally.mjs";
import { keepsWordTone } from "./learnContextRows.mjs";

export const name = "learnWordFixes";
export const params = { fixSupport: 1, fixPurity: 0.6 };
export const description =
  "A dictionary word that decides an annotated polyphone against its label in most of its annotated sentences (at " +
  "least `fixSupport` sentences, a share of at least `fixPurity`) gets the majority label at that syllable; a word " +
  "source's neutral tone stands as learnContextRows' `keepNeutral` says. Not in the shipped recipe: the context rows " +
  "do better.";

// Returns the words with the changed rows, and the changes.
export function learnWordFixes(sentences, words, chars, opt) {
  const conv = new Converter(words, chars);
  const perRow = new Map();
  for (const s of sentences) {
    if (!s.run) continue;
    const who = [];
    conv.convert(s.run, who);
    const row = who[s.pos];
    if (row < 0) continue;
    // offset of the polyphone inside the word that took it
    const w = words[row].word;
    let a = -1;
    for (let k = Math.max(0, s.pos - w.length + 1); k <= s.pos; k++) {
      if (s.run.startsWith(w, k) && who.slice(k, k + w.length).every((x) => x === row)) {
        a = s.pos - k;
        break;
      }
    }
    if (a < 0) continue;
    const key = row + ":" + a;
    countLabel(perRow, key, s.label);
  }
  const fixed = words.slice();
  const changes = [];
  for (const [key, counts] of perRow) {
    const [row, a] = key.split(":").map(Number);
    const { best, n, total } = majority(counts);
    if (best === fixed[row].syls[a] || n < opt.fixSupport || n / total < opt.fixPurity) continue;
    if (opt.keepNeutral && keepsWordTone(fixed[row].word[a], fixed[row].syls[a], best)) continue;
    const syls = fixed[row].syls.slice();
    syls[a] = best;
    fixed[row] = { ...fixed[row], syls };
    changes.push({ word: fixed[row].word, at: a, from: words[row].syls[a], to: best, support: n, total });
  }
  return { words: fixed, changes };
}

export function apply(state, opt) {
  const { words, changes } = learnWordFixes(state.sentences, state.words, state.chars, opt);
  return { ...state, words, fixes: changes };
}
