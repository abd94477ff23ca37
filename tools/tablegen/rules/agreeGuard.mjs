// The word sources and kHanyuPinlu agreeing on the curated reading refuse a learned default.
export const name = "agreeGuard";
export const params = {};
export const description =
  "A learned default is refused, however many sentences support it, where the hanzi's reading is still the curated " +
  "one (no everyday default changed it), the word sources' phrases give that reading more of their frequency where the " +
  "hanzi stands free than the learned one, and kHanyuPinlu counts the learned reading less than `pinluGuard` times " +
  "the current one; for a hanzi kHanyuPinlu does not count, the phrases are enough against a default with fewer than " +
  "`pinluStrong` sentences (both numbers are pinluGuard's). The sentences are encyclopedia text, where 攒 reads cuán, " +
  "挑 tiǎo and 劲 jìng far more often than in ordinary text (攒钱 zǎn, 挑水 tiāo).";

export function everydayAgrees(lexicon, opt, ch, now, to, support) {
  const free = lexicon.freeUsage?.get(ch) || new Map();
  if (!((free.get(now) || 0) > (free.get(to) || 0))) return false;
  const m = lexicon.pinlu?.get(ch);
  if (!m) return support < opt.pinluStrong;
  return (m.get(to) || 0) < opt.pinluGuard * (m.get(now) || 0);
}

export function refuses(state, opt, lexicon, ch, now, to, support) {
  return !state.everydayTo.has(ch) && everydayAgrees(lexicon, opt, ch, now, to, support);
}

export function apply(state) {
  return { ...state, defaultGuards: [...state.defaultGuards, { name, refuses }] };
}
