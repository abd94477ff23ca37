// Loading the pinned sources. Every reading comes back as "plain letters + tone digit".
import fs from "node:fs";
import path from "node:path";
import crypto from "node:crypto";
import { fileURLToPath, pathToFileURL } from "node:url";
import { tableSyllable } from "./syllable.mjs";

export const HERE = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
export const NM = path.join(HERE, "node_modules");
const PP_DATA = path.join(NM, "pinyin-pro", "dist", "esm", "data");

export const FIRST = 0x4e00,
  LAST = 0x9fa5;
export const isBlockHanzi = (ch) => ch.length === 1 && ch.charCodeAt(0) >= FIRST && ch.charCodeAt(0) <= LAST;

export function sha256(file) {
  return crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
}

export function packageVersion(name) {
  return JSON.parse(fs.readFileSync(path.join(NM, name, "package.json"), "utf8")).version;
}

// "zhōng" -> "zhong1"; throws naming the source on a reading the tables cannot spell
export function toKey(raw, where) {
  try {
    const s = tableSyllable(raw);
    return s.plain + s.tone;
  } catch (e) {
    throw new Error(`${where}: ${e.message}`);
  }
}

// The single-character dictionary of pinyin-pro: hanzi -> its readings, the first one curated.
export async function loadPinyinProChars() {
  const dict1 = (await import(pathToFileURL(path.join(PP_DATA, "dict1.mjs")).href)).default;
  const map = new Map();
  for (let c = FIRST; c <= LAST; c++) {
    const ch = String.fromCharCode(c);
    const r = dict1.get(ch);
    if (r) map.set(ch, r.trim().split(/\s+/));
  }
  return map;
}

// pinyin-pro's curated words (its built-in word lists of 2 to 5 hanzi), in file order.
export async function loadPinyinProWords() {
  const words = [];
  for (const k of [2, 3, 4, 5]) {
    const d = (await import(pathToFileURL(path.join(PP_DATA, `dict${k}.mjs`)).href)).default;
    for (const [w, r] of Object.entries(d)) words.push({ word: w, reading: r });
  }
  return words;
}

export function pinyinProDataFiles() {
  return ["dict1.mjs", "dict2.mjs", "dict3.mjs", "dict4.mjs", "dict5.mjs"].map((f) => path.join(PP_DATA, f));
}

export const COMPLETE_JSON = path.join(NM, "@pinyin-pro", "data", "json", "complete.json");

// @pinyin-pro/data complete.json: word -> [reading, frequency]
export function loadComplete() {
  const data = JSON.parse(fs.readFileSync(COMPLETE_JSON, "utf8"));
  return Object.entries(data).map(([word, v]) => ({ word, reading: v[0], freq: typeof v[1] === "number" ? v[1] : 0 }));
}

export const UNIHAN_EXCERPT = path.join(HERE, "data", "unihan", "Unihan_Readings-excerpt.txt");
// kMandarin and kHanyuPinyin of every hanzi of the block, for the readings table alone.
export const UNIHAN_MANDARIN = path.join(HERE, "data", "unihan", "Unihan_Readings-mandarin.txt");

// Unihan readings from a committed excerpt (by default the generator's): hanzi -> {kMandarin,
// kHanyuPinyin, kHanyuPinlu} (kHanyuPinlu entries as written: "yī(32747)")
export function loadUnihanExcerpt(file = UNIHAN_EXCERPT) {
  const map = new Map();
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    if (!line || line.startsWith("#")) continue;
    const [cp, field, value] = line.split("\t");
    const ch = String.fromCodePoint(parseInt(cp.slice(2), 16));
    if (!map.has(ch)) map.set(ch, {});
    let readings;
    if (field === "kMandarin") readings = value.split(" ");
    else if (field === "kHanyuPinyin") readings = value.split(" ").flatMap((e) => e.split(":")[1].split(","));
    else if (field === "kHanyuPinlu") readings = value.split(" ");
    else continue;
    map.get(ch)[field] = readings;
  }
  return map;
}

// Unihan kHanyuPinlu: hanzi -> Map key -> count (how often the reading occurs in a frequency
// dictionary of modern Chinese; about 3,800 common hanzi). The erhua suffix, which kHanyuPinlu
// writes "r" (儿), counts as the neutral er the tables write for it (一会儿 yí huì er); it is
// also listed in `suffix` (hanzi -> Set of keys), a neutral reading that is the hanzi's own use.
// Any other reading that is no Hanyu Pinyin syllable is left out and listed in `skipped`.
const ERHUA_SUFFIX = "er5";
export function loadPinlu() {
  const out = new Map(),
    skipped = [],
    suffix = new Map();
  for (const [ch, f] of loadUnihanExcerpt()) {
    if (!f.kHanyuPinlu) continue;
    const m = new Map();
    for (const e of f.kHanyuPinlu) {
      const [, raw, n] = /^(.+)\((\d+)\)$/.exec(e);
      let key;
      if (raw === "r") {
        key = ERHUA_SUFFIX;
        if (!suffix.has(ch)) suffix.set(ch, new Set());
        suffix.get(ch).add(key);
      } else {
        try {
          key = toKey(raw, `Unihan kHanyuPinlu reading "${raw}" of ${ch}`);
        } catch (err) {
          skipped.push({ ch, raw, n: Number(n) });
          continue;
        }
      }
      m.set(key, (m.get(key) || 0) + Number(n));
    }
    if (m.size) out.set(ch, m);
  }
  return { pinlu: out, skipped, suffix };
}
