// The extension table: one syllable for each hanzi outside U+4E00..U+9FA5 that a reader meets:
// 〇 (U+3007), CJK Extension A (U+3400..U+4DBF), the unified ideographs after U+9FA5
// (U+9FA6..U+9FFF), the supplementary planes' ideographs (U+20000..U+323AF) and the
// compatibility ideographs (U+F900..U+FAFF, and U+2F800..U+2FA1F among the supplementary ones), each read as the
// unified ideograph it stands for. Stored as UTF-8 (code page 936 cannot hold them) beside the
// six tables: per row the hanzi, its toneless and its toned syllable, separated by TAB, each row
// ended by CR LF, rows by code point.
import fs from "node:fs";
import path from "node:path";
import { HERE, loadUnihanExcerpt } from "./sources.mjs";
import { tableSyllable, spellToned } from "./syllable.mjs";
import { loadStoredTables } from "./stored.mjs";

export const EXTENSION_FILE = "ExtensionHanzi.txt";
export const UNIHAN_EXTENSION = path.join(HERE, "data", "unihan", "Unihan_Readings-extension.txt");

export const EXTENSION_RANGES = [
  [0x3007, 0x3007],
  [0x3400, 0x4dbf],
  [0x9fa6, 0x9fff],
  [0xf900, 0xfaff],
  [0x20000, 0x323af],
];
export const inExtension = (cp) => EXTENSION_RANGES.some(([a, b]) => cp >= a && cp <= b);

// Hanzi of the ranges for which Unihan 15.0 has no Mandarin reading, with the one that
// dictionaries give: 〇, the zero written in dates and numbers (二〇二四年).
export const NO_UNIHAN_READING = new Map([["〇", "líng"]]);

// The first reading of kMandarin, then of kHanyuPinyin, that the tables can spell:
// { toned, toneless } or null, and the readings passed over in `skipped`.
function firstSyllable(entry, skipped, ch) {
  for (const raw of [...(entry.kMandarin || []), ...(entry.kHanyuPinyin || [])]) {
    try {
      const s = tableSyllable(raw);
      return { toned: s.toned, toneless: s.toneless };
    } catch (e) {
      skipped.push({ ch, why: e.message });
    }
  }
  return null;
}

// { rows: [{ ch, toneless, toned }] by code point, skipped }. `chars`: the stored tables'
// hanzi -> key ("ling2"), for compatibility ideographs that stand for a hanzi of the six tables.
export function buildExtension({ unihan, chars }) {
  const skipped = [];
  const own = new Map();
  for (const [ch, entry] of unihan) {
    const cp = ch.codePointAt(0);
    if (!inExtension(cp) || ch.normalize("NFD") !== ch) continue;
    const s = firstSyllable(entry, skipped, ch);
    if (s) own.set(ch, s);
  }
  const fromKey = (key) => {
    const plain = key.slice(0, -1),
      tone = Number(key.slice(-1));
    return { toned: spellToned(plain, tone), toneless: spellToned(plain, 0) };
  };
  const rows = [];
  const visit = (cp) => {
    const ch = String.fromCodePoint(cp);
    const canonical = ch.normalize("NFD");
    let s = null;
    if (NO_UNIHAN_READING.has(ch)) s = firstSyllable({ kMandarin: [NO_UNIHAN_READING.get(ch)] }, skipped, ch);
    else if (canonical === ch) s = own.get(ch) || null;
    else if (own.has(canonical)) s = own.get(canonical);
    else if (chars.has(canonical)) s = fromKey(chars.get(canonical));
    else if (unihan.has(ch)) s = firstSyllable(unihan.get(ch), skipped, ch);
    if (s) rows.push({ ch, ...s });
  };
  for (const [a, b] of EXTENSION_RANGES) for (let cp = a; cp <= b; cp++) visit(cp);
  rows.sort((x, y) => x.ch.codePointAt(0) - y.ch.codePointAt(0));
  return { rows, skipped };
}

export function extensionBytes(rows) {
  return Buffer.from(rows.map((r) => `${r.ch}\t${r.toneless}\t${r.toned}\r\n`).join(""), "utf8");
}

// Writes the extension table beside the six stored tables of `tablesDir`.
export function writeExtensionTable(tablesDir) {
  const { chars } = loadStoredTables(tablesDir);
  const { rows, skipped } = buildExtension({ unihan: loadUnihanExcerpt(UNIHAN_EXTENSION), chars });
  const bytes = extensionBytes(rows);
  fs.writeFileSync(path.join(tablesDir, EXTENSION_FILE), bytes);
  return { rows, skipped, bytes };
}
