// A learned default replaces a common everyday default only with many sentences behind it.
export const name = "strongEvidence";
export const params = { everydayStrong: 10, everydayCommon: 1000 };
export const description =
  "Where a hanzi's single-character reading is its everyday default (everydayDefaults: 地 de, 得 de) and kHanyuPinlu " +
  "counts that reading at least `everydayCommon` times, a default learned from the annotated sentences replaces it " +
  "only with at least `everydayStrong` sentences behind it. The sentences are encyclopedia text, where a free 地 is " +
  "mostly a place (等地, 两地); in ordinary text it is mostly the adverbial particle (慢慢地走).";

export function refuses(state, opt, lexicon, ch, now, to, support) {
  return (
    state.everydayTo.get(ch) === now &&
    support < opt.everydayStrong &&
    (lexicon.pinlu?.get(ch)?.get(now) || 0) >= opt.everydayCommon
  );
}

export function apply(state) {
  return { ...state, defaultGuards: [...state.defaultGuards, { name, refuses }] };
}
