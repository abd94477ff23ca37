// The word rows in order: context rows first, then the dictionary words.
export const name = "placeRows";
export const always = true;
export const params = {};
export const description =
  "The context rows go first, each preceded by the words the rules before it put there (holderWords, guardWords: " +
  "longest, then most frequent first, each word once); then the dictionary words and phrase rows. A row that yields " +
  "(edgeWords, plainEdgeWords) goes just after the last of the words it yields to, and is left out where none of them " +
  "is a row; a yielding row that is also a dictionary word takes that word's place.";

export function afterEdgeWords(rows, yielded) {
  const at = new Map(rows.map((r, i) => [r.word, i])),
    after = new Map();
  for (const { row, words } of yielded) {
    const last = Math.max(...words.map((w) => at.get(w) ?? -1));
    if (last < 0) continue;
    if (!after.has(last)) after.set(last, []);
    after.get(last).push(row);
  }
  return rows.flatMap((r, i) => [r, ...(after.get(i) || [])]);
}

export function apply(state) {
  const placed = new Set(state.contextRows.map((r) => r.word)),
    front = [],
    guards = [],
    yielded = [];
  for (const r of state.contextRows) {
    if (state.rowYields.has(r)) {
      yielded.push({ row: r, words: state.rowYields.get(r) });
      continue;
    }
    const before = [];
    for (const g of state.rowGuards) g(r, placed, before);
    before.sort((x, y) => y.word.length - x.word.length || y.freq - x.freq || (x.word < y.word ? -1 : 1));
    front.push(...before, r);
    guards.push(...before);
  }
  const taken = new Set([...front, ...yielded.map((y) => y.row)].map((r) => r.word));
  let rows = [...front, ...state.words.filter((w) => !taken.has(w.word))];
  if (yielded.length) rows = afterEdgeWords(rows, yielded);
  return { ...state, rows, guards, yielded };
}
