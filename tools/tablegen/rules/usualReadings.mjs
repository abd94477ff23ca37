// The reading ordinary usage prefers lets a frequent hanzi take a learned default.
export const name = "usualReadings";
export const params = {};
export const description =
  "A frequent hanzi (frequentHanzi) still takes a learned single-character reading where ordinary usage prefers it " +
  "too: the complete.json frequencies of the dictionary words holding the hanzi, summed per reading at its position, " +
  "with the hanzi's own frequency as a word counted for its curated reading; ties go to the curated reading (量 liàng, " +
  "供 gōng change; 为, 只, 藏 keep theirs).";

// hanzi -> the reading ordinary usage prefers.
export function usualReadings(baseChars, { usage = new Map(), ownFrequency = new Map() }) {
  const out = new Map();
  for (const [ch, curated] of baseChars) {
    const m = new Map(usage.get(ch) || []);
    m.set(curated, (m.get(curated) || 0) + (ownFrequency.get(ch) || 0));
    let best = curated,
      bestF = m.get(curated);
    for (const [k, f] of [...m].sort((a, b) => (a[0] < b[0] ? -1 : 1)))
      if (f > bestF) {
        best = k;
        bestF = f;
      }
    out.set(ch, best);
  }
  return out;
}

export function apply(state, opt, { lexicon }) {
  return { ...state, usual: usualReadings(state.chars, lexicon) };
}
