// The readings table: every reading of every hanzi the tables cover, everyday readings first.
//
// A hanzi's readings are those of pinyin-pro's character dictionary, Unihan's kMandarin,
// kHanyuPinyin and kHanyuPinlu, the reading the single-character table gives it and every
// reading a word row gives it, each spelled as the tables spell it (tableSyllable: "ǹg" is
// "èn", a reading no Hanyu Pinyin syllable spells is left out and reported). Order: the
// readings kHanyuPinlu counts, most counted first; then the single-character reading, then
// pinyin-pro's readings in its order, kMandarin, the readings only word rows give (in more rows
// first), and last the kHanyuPinyin readings, which hold the rare and classical ones.
//
// Stored like the six tables (code page 936, items separated by CR LF, no byte-order mark, no
// header), one item a hanzi in code point order: the hanzi, a TAB, its toned syllables in lower
// case separated by single spaces (neutral tone without a mark).
import fs from "node:fs";
import path from "node:path";
import iconv from "iconv-lite";
import { spellToned } from "./syllable.mjs";
import { toKey, loadPinyinProChars, loadUnihanExcerpt, loadPinlu, UNIHAN_MANDARIN } from "./sources.mjs";
import { loadStoredTables } from "./stored.mjs";

// "xing2" -> "xíng", "de5" -> "de"
export function lowerToned(key) {
  return spellToned(key.slice(0, -1), +key.slice(-1)).toLowerCase();
}

// hanzi -> Map key -> number of word rows that read the hanzi so
export function wordReadings(rows) {
  const out = new Map();
  for (const { word, syls } of rows) {
    [...word].forEach((ch, i) => {
      if (!out.has(ch)) out.set(ch, new Map());
      const m = out.get(ch);
      m.set(syls[i], (m.get(syls[i]) || 0) + 1);
    });
  }
  return out;
}

// hanzi: the hanzi to list; chars: hanzi -> key of its single-character reading; words: as
// wordReadings gives; pinyinPro: hanzi -> raw readings; unihan: hanzi -> {kMandarin,
// kHanyuPinyin} raw readings; pinlu: hanzi -> Map key -> count.
// Returns { rows: [{ ch, keys }] in code point order, skipped: [{ ch, source, raw, why }] }.
export function buildReadings({ hanzi, chars, words, pinyinPro, unihan, pinlu }) {
  const skipped = [];
  const rows = [];
  for (const ch of [...hanzi].sort((a, b) => a.codePointAt(0) - b.codePointAt(0))) {
    const order = []; // keys in the order their sources rank them, with repeats
    const spelled = (source, list) => {
      for (const raw of list || []) {
        try {
          order.push(toKey(raw, source));
        } catch (e) {
          skipped.push({ ch, source, raw, why: e.message });
        }
      }
    };
    const counts = pinlu.get(ch) || new Map();
    const counted = [...counts.keys()].sort((a, b) => counts.get(b) - counts.get(a) || (a < b ? -1 : 1));
    order.push(...counted);
    if (chars.has(ch)) order.push(chars.get(ch));
    spelled("pinyin-pro", pinyinPro.get(ch));
    spelled("Unihan kMandarin", unihan.get(ch)?.kMandarin);
    const inWords = words.get(ch) || new Map();
    order.push(...[...inWords.keys()].sort((a, b) => inWords.get(b) - inWords.get(a) || (a < b ? -1 : 1)));
    spelled("Unihan kHanyuPinyin", unihan.get(ch)?.kHanyuPinyin);
    const keys = [...new Set(order)];
    if (keys.length === 0) throw new Error(`${ch}: no reading in any source`);
    rows.push({ ch, keys });
  }
  return { rows, skipped };
}

// The stored bytes; throws where a line does not survive the code page 936 round trip.
export function readingsBytes(rows) {
  const lines = rows.map(({ ch, keys }) => `${ch}\t${keys.map(lowerToned).join(" ")}`);
  const text = lines.join("\r\n");
  const bytes = iconv.encode(text, "cp936");
  const back = iconv.decode(bytes, "cp936").split("\r\n");
  const i = lines.findIndex((l, k) => l !== back[k]);
  if (i >= 0) throw new Error(`readings of ${rows[i].ch} do not encode in code page 936`);
  return bytes;
}

export const READINGS_FILE = "HanziReadings.txt";

// The readings table of the six stored tables of `tablesDir`: { bytes, hanzi, readings, skipped }.
export async function readingsTable(tablesDir) {
  const { chars, rows: wordRows } = loadStoredTables(tablesDir);
  const excerpt = loadUnihanExcerpt(UNIHAN_MANDARIN);
  const { rows, skipped } = buildReadings({
    hanzi: chars.keys(),
    chars,
    words: wordReadings(wordRows),
    pinyinPro: await loadPinyinProChars(),
    unihan: excerpt,
    pinlu: loadPinlu().pinlu,
  });
  const readings = rows.reduce((n, r) => n + r.keys.length, 0);
  return { bytes: readingsBytes(rows), hanzi: rows.length, readings, skipped };
}

// Writes the readings table beside the six stored tables of `tablesDir`; returns what
// readingsTable gives, for the caller to report.
export async function writeReadingsTable(tablesDir) {
  const table = await readingsTable(tablesDir);
  fs.writeFileSync(path.join(tablesDir, READINGS_FILE), table.bytes);
  return table;
}
