// Curated rows: a context row that reads a curated word otherwise is left out.
export const name = "curatedRows";
export const params = {};
export const description =
  "A context row whose stretch is a curated word and that reads it otherwise is left out. 似的 sì de was learned from " +
  "类似的 and 相似的, where 似 belongs to the word before it, and took 像一幅画似的 from the curated 似的 shì de; there " +
  "the longer word decides.";

// Returns the rows kept and the rows left out.
export function withoutCuratedContradictions(rows, entries) {
  const curated = new Map(entries.filter((e) => e.curated).map((e) => [e.word, e]));
  const dropped = [];
  const kept = rows.filter((r) => {
    const e = curated.get(r.word);
    const contrary = e !== undefined && e.syls.some((y, k) => y !== r.syls[k]);
    if (contrary) dropped.push(r);
    return !contrary;
  });
  return { rows: kept, dropped };
}

export function apply(state) {
  const { rows, dropped } = withoutCuratedContradictions(state.contextRows, state.entries);
  return { ...state, contextRows: rows, curatedRows: dropped };
}
