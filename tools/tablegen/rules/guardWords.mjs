// Guard words: a weak context row must not break a word that reads its polyphone otherwise.
import { edgeIndex } from "./edgeWords.mjs";
import { insideIndex } from "./holderWords.mjs";

export const name = "guardWords";
export const params = { guardFreq: 1e-9, guardSupport: 2 };
export const description =
  "A context row with little behind it (fewer than `guardSupport` sentences) must not break a dictionary word that " +
  "reads its polyphone otherwise. A word of frequency >= `guardFreq` that overlaps such a row at the row's polyphone " +
  "(ends with the start of the row, starts with its end, or holds the whole row) and reads the polyphone otherwise goes " +
  "just before the first such row (placeRows): 委员长 (zhǎng) before a row reading 长 cháng. Rows with more support keep " +
  "their place before it.";

export function apply(state, opt) {
  const take = (e) => !(e.freq < opt.guardFreq);
  const { heads, tails } = edgeIndex(state.entries, state.shadows, take),
    inner = insideIndex(state.entries, state.shadows, take);
  const before = (r, placed, out) => {
    if (!(r.support < opt.guardSupport)) return;
    const a = r.at,
      label = r.syls[a];
    const check = (list, off) => {
      for (const [e, at] of list || []) {
        const p = at + off; // the polyphone's index inside the word
        if (p >= 0 && p < e.word.length && e.syls[p] !== label && !placed.has(e.word)) {
          placed.add(e.word);
          out.push({ ...e, guard: true });
        }
      }
    };
    // the word ends with r[0..k) (k > a): the polyphone is at (start of that tail) + a
    for (let k = a + 1; k < r.word.length; k++) check(tails.get(r.word.slice(0, k)), a);
    // the word starts with r[j..) (j <= a)
    for (let j = 1; j <= a; j++) check(heads.get(r.word.slice(j)), a - j);
    // the word holds the whole row
    check(inner.get(r.word), a);
  };
  return { ...state, rowGuards: [...state.rowGuards, before] };
}
