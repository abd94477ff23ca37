// The conversion the program performs, for one run of hanzi, in JavaScript.
//
// The word table is a priority list: row 0 first, each row replaces every occurrence of its
// word that is still untouched, scanning left to right without overlap; then every hanzi
// left over gets its single-character reading. A word's k-th syllable belongs to its k-th
// hanzi. Readings are kept as "plain letters + tone digit" (zhong1, ba5, lüe4).

const SPAN = 1 << 20; // candidates are packed as row * SPAN + start

export class Converter {
  // rows: [{ word, syls: [..] }] in priority order; chars: Map hanzi -> syllable
  constructor(rows, chars) {
    this.chars = chars;
    this.rowOf = new Map();
    this.rows = rows;
    this.prefixes = new Set();
    rows.forEach((r, i) => {
      if (this.rowOf.has(r.word)) return; // a second occurrence is never reached
      this.rowOf.set(r.word, i);
      for (let k = 2; k < r.word.length; k++) this.prefixes.add(r.word.slice(0, k));
    });
  }

  // Returns one syllable per hanzi of `run` (a string of hanzi of U+4E00..U+9FA5 only), plus,
  // if `who` is given, fills who[k] with the row index that gave hanzi k (-1: single character).
  convert(run, who) {
    const n = run.length;
    if (n >= SPAN) throw new Error(`a run of ${n} hanzi is too long`);
    const cands = [];
    for (let i = 0; i < n - 1; i++) {
      for (let L = 2; i + L <= n && L <= 32; L++) {
        const w = run.slice(i, i + L);
        const row = this.rowOf.get(w);
        if (row !== undefined) cands.push(row * SPAN + i);
        if (!this.prefixes.has(w)) break;
      }
    }
    const out = new Array(n).fill(null);
    if (cands.length) {
      // by row, then by start
      cands.sort((a, b) => a - b);
      for (const c of cands) {
        const row = Math.floor(c / SPAN),
          i = c % SPAN;
        const { word, syls } = this.rows[row];
        let free = true;
        for (let k = 0; k < word.length; k++)
          if (out[i + k] !== null) {
            free = false;
            break;
          }
        if (!free) continue;
        for (let k = 0; k < word.length; k++) {
          out[i + k] = syls[k];
          if (who) who[i + k] = row;
        }
      }
    }
    for (let k = 0; k < n; k++)
      if (out[k] === null) {
        out[k] = this.chars.get(run[k]);
        if (who) who[k] = -1;
      }
    return out;
  }
}

// Splits a text into its runs of hanzi of U+4E00..U+9FA5 with their offsets.
export function hanziRuns(text) {
  const runs = [];
  let start = -1;
  for (let i = 0; i <= text.length; i++) {
    const c = i < text.length ? text.charCodeAt(i) : 0;
    const han = c >= 0x4e00 && c <= 0x9fa5;
    if (han && start < 0) start = i;
    if (!han && start >= 0) {
      runs.push([start, text.slice(start, i)]);
      start = -1;
    }
  }
  return runs;
}
