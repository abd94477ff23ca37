// Edge words: a context row must not cut a word it shares only an edge with.
export const name = "edgeWords";
export const params = { edgeFreq: 1e-9 };
export const description =
  "A context row must not cut a dictionary word it shares only an edge with. Where a curated word, or one of " +
  "frequency >= `edgeFreq`, starts with the end of the row or ends with its start, reads the shared hanzi as the row " +
  "does and its other hanzi otherwise than they read alone, and the dictionary order would put it before the row's own " +
  "word (it is longer, or more frequent; a row that is no word counts as frequency 0), the row yields: it leaves the " +
  "front and goes just after that word, without guard words of its own (placeRows). 区的 qū de goes after 地区 dì qū, " +
  "so that 地区的 keeps dì; 可以 keeps its place before the rarer 以为.";

// Each proper prefix and suffix of the entries `take` accepts (shadow words skipped) -> [entry,
// index of the piece's first hanzi in the entry].
export function edgeIndex(entries, skip, take) {
  const heads = new Map(),
    tails = new Map();
  const note = (m, k, e, at) => {
    if (!m.has(k)) m.set(k, []);
    m.get(k).push([e, at]);
  };
  for (const e of entries) {
    if (skip.has(e.word) || !take(e)) continue;
    for (let k = 1; k < e.word.length; k++) {
      note(heads, e.word.slice(0, k), e, 0);
      note(tails, e.word.slice(-k), e, e.word.length - k);
    }
  }
  return { heads, tails };
}

// The highest frequency of each word among the entries.
export function frequencies(entries) {
  const freqOf = new Map();
  for (const e of entries) freqOf.set(e.word, Math.max(freqOf.get(e.word) ?? 0, e.freq || 0));
  return freqOf;
}

// The words of `index` that row `r`, a word of frequency `rowFreq` (-1: none), would cut at an
// edge; with `any` also those that read the shared hanzi otherwise.
export function edgeWordsCut(r, { heads, tails }, chars, rowFreq, any = false) {
  const cut = [];
  // `list`: words whose hanzi at `at` stands at index `off` of the row; [from, to): the shared stretch
  const look = (list, off, from, to) => {
    for (const [e, at] of list || []) {
      if (e.word.length <= r.word.length && (e.freq || 0) <= rowFreq) continue;
      let agrees = true,
        matters = false;
      for (let k = 0; k < e.word.length; k++) {
        const p = k - at + off;
        if (p >= from && p < to) agrees &&= e.syls[k] === r.syls[p];
        else matters ||= e.syls[k] !== chars.get(e.word[k]);
      }
      if ((agrees || any) && (matters || !agrees)) cut.push(e.word);
    }
  };
  for (let k = 1; k < r.word.length; k++) look(tails.get(r.word.slice(0, k)), 0, 0, k); // the word ends with r[0..k)
  for (let j = 1; j < r.word.length; j++) look(heads.get(r.word.slice(j)), j, j, r.word.length); // it starts with r[j..)
  return cut;
}

// The frequent and curated words a row yields to.
export const edgeWordsOf = (state, opt) =>
  edgeIndex(state.entries, state.shadows, (e) => e.curated || e.freq >= opt.edgeFreq);

export function apply(state, opt) {
  const index = edgeWordsOf(state, opt),
    freqOf = frequencies(state.entries);
  const rowYields = new Map(state.rowYields);
  for (const r of state.contextRows) {
    if (rowYields.has(r)) continue;
    const cut = edgeWordsCut(r, index, state.chars, freqOf.get(r.word) ?? -1);
    if (cut.length) rowYields.set(r, cut);
  }
  return { ...state, rowYields };
}
