// "X地" words read dì that ordinary text writes with the adverbial de.
import { leaveOut, particleWords } from "./complementWords.mjs";

export const name = "adverbWords";
export const params = {};
export const description =
  'Two-hanzi complete.json words "X地" read dì that are not curated and that complete.json gives no use (its lowest ' +
  "frequency, complementWords' `complementFloor`) are left out where kHanyuPinlu counts 地 mostly as the particle de " +
  "(劲地, 笑地, 闲地: ordinary text writes 使劲地, 有说有笑地, 悠闲地 with the adverbial de). The phrases do not decide " +
  "here, as they do for 得: X地 dì is as often a real place word (满地, 平地).";

export function apply(state, opt, { lexicon }) {
  return leaveOut(state, particleWords(state.words, state.entries, lexicon, opt, "地", "di4", false));
}
