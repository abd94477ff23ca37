// Traditional rows: the traditional spellings of the word rows.
export const name = "traditionalRows";
export const params = { traditionalFreq: 1e-11 };
export const description =
  "After each word row come the row's traditional spellings (OpenCC, lib/traditional.mjs) with the same syllables, " +
  "where they are no row yet and the traditional hanzi's own readings would read them otherwise; words of complete.json " +
  "only from frequency `traditionalFreq` (curated words, context rows and phrase rows always), to keep the tables small.";

export function withTraditionalRows(rows, chars, opt, spellings) {
  const have = new Set(rows.map((r) => r.word));
  const out = [];
  for (const r of rows) {
    out.push(r);
    if (!r.support && !r.phrase && !r.curated && (r.freq || 0) < opt.traditionalFreq) continue;
    for (const t of spellings(r.word)) {
      if (have.has(t) || [...t].every((c, k) => chars.get(c) === r.syls[k])) continue;
      have.add(t);
      out.push({ ...r, word: t, traditional: true });
    }
  }
  return out;
}

export function apply(state, opt, { lexicon }) {
  return { ...state, rows: withTraditionalRows(state.rows, state.chars, opt, lexicon.traditionalSpellings) };
}
