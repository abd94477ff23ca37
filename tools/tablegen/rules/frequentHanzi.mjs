// The most frequent hanzi keep their curated default against a learned one.
export const name = "frequentHanzi";
export const params = { keepFrequent: 500 };
export const description =
  "The `keepFrequent` most frequent hanzi (as words of their own in complete.json) keep their curated " +
  "single-character reading against one learned from the annotated sentences. The sentences are encyclopedia text, " +
  "where a frequent hanzi standing alone is mostly part of a name or a term, while in ordinary text it is the everyday " +
  "word the curated reading describes (为 wèi, 只 zhī, 藏 cáng). With usualReadings, such a hanzi still takes the " +
  "learned reading where ordinary usage prefers it too.";

export function refuses(state, opt, lexicon, ch, now, to) {
  return state.frequent.has(ch) && !(state.usual && state.usual.get(ch) === to);
}

export function apply(state, opt, { lexicon }) {
  const frequent = new Set((lexicon.charsByFrequency || []).slice(0, opt.keepFrequent));
  return { ...state, frequent, defaultGuards: [...state.defaultGuards, { name, refuses }] };
}
