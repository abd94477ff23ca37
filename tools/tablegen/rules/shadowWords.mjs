// Words whose reading the phrases holding them, or kHanyuPinlu, contradict.
export const name = "shadowWords";
export const params = { shadowPhrases: 3, shadowShare: 0.9, shadowFreq: 1e-9, shadowCommon: 10000 };
export const description =
  "A dictionary word whose reading the phrases of the word sources that hold it contradict is left out: at least " +
  "`shadowPhrases` phrases of 3+ hanzi read its stretch otherwise, holding at least `shadowShare` of the frequency of " +
  "all phrases that hold it (美的 Měi Dì, a brand, against 甜美的, 优美的, 完美的 měi de); longer words that hold it keep " +
  "their own row. Also left out: a rare two-hanzi word (below `shadowFreq`) that reads one of the most common hanzi (at " +
  "least `shadowCommon` uses in kHanyuPinlu: 的, 了, 着, 是, 在 ...) in a reading that has under 1 % of that hanzi's " +
  "uses. A frequent word (目的 mù dì) keeps its row.";

// The set of words left out.
export function shadowWords(words, entries, opt, lexicon = {}) {
  const pinlu = lexicon.pinlu || new Map();
  const cand = new Map(
    words.filter((w) => !w.curated && w.word.length <= 3).map((w) => [w.word, { w, agree: 0, against: 0, n: 0 }]),
  );
  for (const e of entries) {
    const p = e.word;
    if (p.length < 3) continue;
    for (let L = 2; L <= 3 && L < p.length; L++) {
      for (let i = 0; i + L <= p.length; i++) {
        const c = cand.get(p.slice(i, i + L));
        if (!c) continue;
        // a difference in a neutral tone or in the tone of 一/不 does not count
        const same = c.w.syls.every(
          (s, k) =>
            s === e.syls[i + k] ||
            ((s.endsWith("5") || e.syls[i + k].endsWith("5") || "一不".includes(p[i + k])) &&
              s.slice(0, -1) === e.syls[i + k].slice(0, -1)),
        );
        if (same) c.agree += e.freq;
        else {
          c.against += e.freq;
          c.n++;
        }
      }
    }
  }
  const drop = new Set();
  for (const w of words) {
    if (w.curated || w.word.length !== 2 || !(w.freq < opt.shadowFreq)) continue;
    for (let k = 0; k < 2; k++) {
      const m = pinlu.get(w.word[k]);
      if (!m || "一不".includes(w.word[k]) || w.syls[k].endsWith("5")) continue;
      let total = 0;
      for (const n of m.values()) total += n;
      if (total >= opt.shadowCommon && (m.get(w.syls[k]) || 0) < 0.01 * total) {
        drop.add(w.word);
        break;
      }
    }
  }
  for (const [word, c] of cand) {
    if (c.n >= opt.shadowPhrases && c.against > 0 && c.against >= opt.shadowShare * (c.agree + c.against))
      drop.add(word);
  }
  return drop;
}

export function apply(state, opt, { lexicon }) {
  const shadows = shadowWords(state.words, state.entries, opt, lexicon);
  return { ...state, words: state.words.filter((w) => !shadows.has(w.word)), shadows };
}
