// Neutral particles: a word read as its characters shields a neutral syllable from a full tone.
import { below, shieldsFor, withShields } from "./shieldWords.mjs";

export const name = "particleShields";
export const params = {};
export const description =
  "A dictionary word read as its characters and rarer than shieldWords' `shieldFreq` becomes a shield word too where " +
  "a row that ranks below it gives a full tone to a hanzi the word reads in the neutral tone: 默默地 before 地点 " +
  "(默默地点头 keeps de), 悠闲地 before 闲地 xián dì, 围着 before 着火.";

export function apply(state, opt) {
  const full = (y, x) => y !== x && x.endsWith("5");
  const rows = state.wordsBeforeShields ?? state.words;
  const shields = shieldsFor(state.entries, rows, state.chars, (e, n, heads, tails) => {
    if (e.freq >= opt.shieldFreq) return false;
    for (let k = 1; k < n; k++) {
      if (
        (heads.get(e.word.slice(-k)) || []).some(
          (r) => below(r, e) && r.syls.slice(0, k).some((y, i) => full(y, e.syls[n - k + i])),
        ) ||
        (tails.get(e.word.slice(0, k)) || []).some(
          (r) => below(r, e) && r.syls.slice(-k).some((y, i) => full(y, e.syls[i])),
        )
      )
        return true;
    }
    return false;
  });
  return { ...state, words: withShields(state.words, shields) };
}
