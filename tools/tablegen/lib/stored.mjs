// Reads the six stored tables back into the generator's form: { chars: Map hanzi -> key,
// rows: [{ word, syls }] } (keys: plain letters + tone digit).
import fs from "node:fs";
import path from "node:path";
import iconv from "iconv-lite";
import { UNMARK } from "./syllable.mjs";

// "Zhōng" -> "zhong1", "Ba" -> "ba5"
export function keyOf(syllable) {
  let tone = 5,
    letters = "";
  for (const c of syllable.toLowerCase()) {
    const mark = UNMARK.get(c);
    if (mark) {
      letters += mark[0];
      tone = mark[1];
    } else letters += c;
  }
  return letters + tone;
}

export function loadStoredTables(dir) {
  const read = (name) => iconv.decode(fs.readFileSync(path.join(dir, `${name}.txt`)), "cp936").split("\r\n");
  const dw = read("DistinctWord"),
    sd = read("OnlyWordPYSD");
  const chars = new Map(dw.map((ch, i) => [ch, keyOf(sd[i])]));
  const mw = read("MuchWord"),
    msd = read("MuchWordPYSD");
  const rows = mw.map((word, i) => ({ word, syls: msd[i].slice(0, -3).split(" @$").map(keyOf) }));
  return { chars, rows };
}
