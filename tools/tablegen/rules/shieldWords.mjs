// Shield words: words read as their characters that keep a rarer row off their boundary.
export const name = "shieldWords";
export const params = { shieldFreq: 1e-9 };
export const description =
  "Dictionary words read exactly as their characters are not needed for their own reading, but they keep a rarer word " +
  "row from taking a stretch across their boundary (严重传染: 重传 zhòng chuán must not read 传 zhuàn; 名单于: not 单于 " +
  "chán yú). Such a word is added where it is at least `shieldFreq` frequent and overlaps, without containing it, a " +
  "row that ranks below it (shorter, or as long and less frequent). The rows keep the dictionary order.";

// A row ranks below a word: shorter, or as long and less frequent.
export const below = (r, w) => r.word.length < w.word.length || (r.word.length === w.word.length && r.freq < w.freq);

// The entries read as their characters for which `hit(e, n, heads, tails)` holds, where `heads`
// and `tails` map each proper prefix and suffix of a row of `words` to the rows.
export function shieldsFor(entries, words, chars, hit) {
  const heads = new Map(),
    tails = new Map();
  const note = (m, k, r) => {
    if (!m.has(k)) m.set(k, []);
    m.get(k).push(r);
  };
  for (const r of words)
    for (let k = 1; k < r.word.length; k++) {
      note(heads, r.word.slice(0, k), r);
      note(tails, r.word.slice(-k), r);
    }
  return entries.filter(
    (e) => e.syls.every((s, k) => s === chars.get(e.word[k])) && hit(e, e.word.length, heads, tails),
  );
}

// The words with the shields among them, in the dictionary order.
export function withShields(words, shields) {
  const all = [...words, ...shields];
  all.sort(
    (a, b) =>
      b.word.length - a.word.length ||
      b.freq - a.freq ||
      b.curated - a.curated ||
      (a.word < b.word ? -1 : a.word > b.word ? 1 : 0),
  );
  return all;
}

export function apply(state, opt) {
  const shields = shieldsFor(state.entries, state.words, state.chars, (e, n, heads, tails) => {
    if (!(e.freq >= opt.shieldFreq)) return false;
    for (let k = 1; k < n; k++) {
      if (
        (heads.get(e.word.slice(-k)) || []).some((r) => below(r, e)) ||
        (tails.get(e.word.slice(0, k)) || []).some((r) => below(r, e))
      )
        return true;
    }
    return false;
  });
  return { ...state, words: withShields(state.words, shields), wordsBeforeShields: state.words };
}
