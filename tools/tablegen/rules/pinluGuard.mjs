// A weakly supported learned default is refused where kHanyuPinlu counts it rarely.
export const name = "pinluGuard";
export const params = { pinluGuard: 0.5, pinluStrong: 3 };
export const description =
  "A learned default with fewer than `pinluStrong` sentences behind it is refused where kHanyuPinlu counts the hanzi " +
  "and the learned reading there less than `pinluGuard` times the current one (咋 zé, learned from a single sentence, " +
  "against zǎ).";

export function refuses(state, opt, lexicon, ch, now, to, support) {
  if (support >= opt.pinluStrong) return false;
  const m = lexicon.pinlu?.get(ch);
  if (!m) return false;
  return (m.get(to) || 0) < opt.pinluGuard * (m.get(now) || 0);
}

export function apply(state) {
  return { ...state, defaultGuards: [...state.defaultGuards, { name, refuses }] };
}
