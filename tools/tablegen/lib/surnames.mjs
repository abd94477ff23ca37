// The surname table: how a surname at the start of a personal name is read (单 shàn, 尉迟 yù
// chí), for the name mode of the programs.
//
// From pinyin-pro's surname list (dist/esm/data/surname.mjs, single and compound surnames with
// the reading a name gives them), with SURNAME_ADDITIONS for surnames it lacks. Each reading is
// spelled as the readings table spells it (tableSyllable, lower case, toned, neutral without a
// mark); a key must be one or two hanzi of U+4E00..U+9FA5, with one syllable per hanzi.
//
// Stored as UTF-8 text without a byte-order mark, items separated by LF, one item a surname in
// code point order of its key: the surname, a TAB, its syllables separated by single spaces.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { toKey, isBlockHanzi, NM } from "./sources.mjs";
import { lowerToned } from "./readings.mjs";

export const SURNAMES_FILE = "Surnames.txt";
export const SURNAME_SOURCE = path.join(NM, "pinyin-pro", "dist", "esm", "data", "surname.mjs");

// Surnames pinyin-pro's list lacks, with the reading a name gives them (Xiàndài Hànyǔ Cídiǎn,
// the surname senses of the hanzi).
export const SURNAME_ADDITIONS = {
  尉: "wèi",
  单于: "chán yú",
};

export async function loadPinyinProSurnames() {
  return (await import(pathToFileURL(SURNAME_SOURCE).href)).default;
}

// surnames: surname -> raw reading ("yù chí"). Returns rows [{ key, keys }] in code point order
// of the key; throws on a surname the table cannot hold.
export function buildSurnames(surnames, additions = SURNAME_ADDITIONS) {
  const merged = new Map(Object.entries(surnames));
  for (const [k, v] of Object.entries(additions)) merged.set(k, v);
  const rows = [];
  for (const [key, raw] of merged) {
    const chars = [...key];
    if (chars.length < 1 || chars.length > 2 || !chars.every(isBlockHanzi))
      throw new Error(`surname ${key}: one or two hanzi of U+4E00..U+9FA5 expected`);
    const syls = raw.trim().split(/\s+/);
    if (syls.length !== chars.length)
      throw new Error(`surname ${key}: ${syls.length} syllables for ${chars.length} hanzi`);
    rows.push({ key, keys: syls.map((s) => toKey(s, `surname ${key}`)) });
  }
  const order = (s) => [...s].map((c) => c.codePointAt(0).toString(16).padStart(6, "0")).join("");
  rows.sort((a, b) => (order(a.key) < order(b.key) ? -1 : order(a.key) > order(b.key) ? 1 : 0));
  return rows;
}

export function surnamesText(rows) {
  return rows.map(({ key, keys }) => `${key}\t${keys.map(lowerToned).join(" ")}`).join("\n") + "\n";
}

export async function writeSurnamesTable(folder) {
  const rows = buildSurnames(await loadPinyinProSurnames());
  const text = surnamesText(rows);
  fs.writeFileSync(path.join(folder, SURNAMES_FILE), text);
  return { rows: rows.length, bytes: Buffer.byteLength(text) };
}
