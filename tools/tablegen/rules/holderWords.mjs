// Holder words: a word that holds a whole context row and reads it otherwise goes before it.
export const name = "holderWords";
export const params = { holderFreq: 1e-9 };
export const description =
  "A curated word, or a dictionary word of frequency >= `holderFreq`, that holds a whole context row and reads any of " +
  "its hanzi otherwise goes just before the row, whatever the row's support (placeRows): the row was learned where the " +
  "longer word was not written (不得了 bù dé liǎo before the row 得了 dé le).";

// Each stretch of 2+ hanzi inside the entries `take` accepts, shorter than the entry -> [entry,
// index of the stretch in the entry].
export function insideIndex(entries, skip, take) {
  const m = new Map();
  for (const e of entries) {
    if (skip.has(e.word) || !take(e)) continue;
    const w = e.word;
    for (let i = 0; i < w.length; i++) {
      for (let j = i + 2; j <= w.length; j++) {
        if (j - i >= w.length) continue;
        const k = w.slice(i, j);
        if (!m.has(k)) m.set(k, []);
        m.get(k).push([e, i]);
      }
    }
  }
  return m;
}

export function apply(state, opt) {
  const holders = insideIndex(state.entries, state.shadows, (e) => e.curated || e.freq >= opt.holderFreq);
  const before = (r, placed, out) => {
    for (const [e, at] of holders.get(r.word) || []) {
      if (!placed.has(e.word) && r.syls.some((y, k) => e.syls[at + k] !== y)) {
        placed.add(e.word);
        out.push({ ...e, guard: true });
      }
    }
  };
  return { ...state, rowGuards: [...state.rowGuards, before] };
}
