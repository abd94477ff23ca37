// A repeated hanzi in a context row reads as the labelled one.
export const name = "sameHanzi";
export const params = {};
export const description =
  "A hanzi of a context row that repeats the labelled one reads as it (奄奄 yǎn yǎn), unless either is read in the " +
  "neutral tone.";

export function sameHanziRow(r) {
  const lab = r.syls[r.at];
  if (lab.endsWith("5")) return r;
  const syls = r.syls.map((y, k) => (k !== r.at && r.word[k] === r.word[r.at] && !y.endsWith("5") ? lab : y));
  return { ...r, syls };
}

export function apply(state) {
  return { ...state, contextRows: state.contextRows.map(sameHanziRow) };
}
