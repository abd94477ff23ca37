// The dictionary words as word rows: the first recipe.
import { selectWords } from "../lib/base.mjs";

export const name = "dictionaryWords";
export const always = true;
export const params = { wordOrder: "length", minWordFreq: 0 };
export const description =
  "The word rows start as the dictionary words (curated pinyin-pro words and complete.json entries) whose reading " +
  "differs from their characters' own single-character readings, longest first, then the more frequent in " +
  "complete.json, then curated before others, then by code units.";

export function apply(state, opt) {
  return { ...state, words: selectWords(state.entries, state.chars, opt.wordOrder, opt.minWordFreq) };
}
