// Rows that fix nothing yield to more words at their edges.
import { edgeIndex, edgeWordsCut, edgeWordsOf, frequencies } from "./edgeWords.mjs";

export const name = "plainEdgeWords";
export const params = { plainEdgeFreq: 1e-10, plainEdgeAny: true };
export const description =
  "A context row that reads every hanzi as it reads alone only keeps a stretch from a less reliable row; it fixes " +
  "nothing, so it yields (as for edgeWords, whose `edgeFreq` words it yields to first) also to words from frequency " +
  "`plainEdgeFreq` (给了 after 还给, so that 还给了 keeps huán), and with `plainEdgeAny` also where the word reads the " +
  "shared hanzi otherwise (脏的 zàng de after 肮脏 āng zāng, 据了 after 了解 liǎo jiě).";

export function apply(state, opt) {
  const frequent = edgeWordsOf(state, opt),
    freqOf = frequencies(state.entries);
  const rare = edgeIndex(
    state.entries,
    state.shadows,
    (e) => !(e.curated || e.freq >= opt.edgeFreq) && e.freq >= opt.plainEdgeFreq,
  );
  const rowYields = new Map(state.rowYields);
  for (const r of state.contextRows) {
    if (rowYields.has(r) || !r.syls.every((y, k) => y === state.chars.get(r.word[k]))) continue;
    const rowFreq = freqOf.get(r.word) ?? -1;
    let cut = edgeWordsCut(r, frequent, state.chars, rowFreq, opt.plainEdgeAny);
    if (!cut.length) cut = edgeWordsCut(r, rare, state.chars, rowFreq, opt.plainEdgeAny);
    if (cut.length) rowYields.set(r, cut);
  }
  return { ...state, rowYields };
}
