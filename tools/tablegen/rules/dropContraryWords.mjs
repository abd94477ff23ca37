// Rare words that read an annotated polyphone against a clear majority of its labels.
import { countLabel, majority } from "../lib/tally.mjs";

export const name = "dropContraryWords";
export const params = { dropRare: 1e-11, dropSupport: 5, dropPurity: 0.9, dropUnseen: false };
export const description =
  "Rare complete.json words (frequency below `dropRare`, not curated) that read an annotated polyphone against a " +
  "clear majority of its labels (at least `dropSupport` sentences, a share of at least `dropPurity`) are left out; " +
  "only a syllable with other letters or another full tone counts against it, never a neutral tone.";

export function dropContraryWords(sentences, words, chars, opt) {
  const per = new Map();
  for (const s of sentences) countLabel(per, s.target, s.label);
  const clear = new Map();
  for (const [ch, m] of per) {
    const { best, n, total } = majority(m, chars.get(ch));
    if (n >= opt.dropSupport && n / total >= opt.dropPurity) clear.set(ch, { best, m });
  }
  return words.filter((w) => {
    if (w.curated || w.freq >= opt.dropRare) return true;
    for (let k = 0; k < w.word.length; k++) {
      const c = clear.get(w.word[k]);
      if (!c || w.syls[k] === c.best || w.syls[k].endsWith("5")) continue;
      if (opt.dropUnseen && c.m.has(w.syls[k])) continue;
      return false;
    }
    return true;
  });
}

export function apply(state, opt) {
  return { ...state, words: dropContraryWords(state.sentences, state.words, state.chars, opt) };
}
