// Counting helpers the rules share.

// The most frequent key of a Map key -> count; a tie goes to `prefer` if it is among the tied,
// else to the smallest key.
export function majority(counts, prefer) {
  let best = null,
    bestN = 0,
    total = 0;
  for (const [k, n] of counts) {
    total += n;
    if (n > bestN || (n === bestN && (k === prefer || (best !== prefer && k < best)))) {
      best = k;
      bestN = n;
    }
  }
  return { best, n: bestN, total };
}

// Adds one to map.get(key).get(label), making the inner Map where needed.
export function countLabel(map, key, label, by = 1) {
  if (!map.has(key)) map.set(key, new Map());
  const m = map.get(key);
  m.set(label, (m.get(label) || 0) + by);
}

// The first of the recipe's default guards (frequentHanzi, strongEvidence, agreeGuard,
// pinluGuard, in the recipe's order) that refuses to let hanzi `ch` change its single-character
// reading from `now` to `to` on `support` sentences; null where none does.
export function refusedBy(state, opt, lexicon, ch, now, to, support) {
  for (const g of state.defaultGuards) if (g.refuses(state, opt, lexicon, ch, now, to, support)) return g.name;
  return null;
}
