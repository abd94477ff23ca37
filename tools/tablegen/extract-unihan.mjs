// Writes data/unihan/Unihan_Readings-excerpt.txt: the kMandarin and kHanyuPinyin lines of
// Unihan_Readings.txt (Debian package unicode-data) for the hanzi of U+4E00..U+9FA5 that
// pinyin-pro's character dictionary has no reading for, and the kHanyuPinlu lines (how often
// each reading occurs in a frequency dictionary of modern Chinese) of every hanzi of the block; and
// data/unihan/Unihan_Readings-mandarin.txt: the kMandarin and kHanyuPinyin lines of every hanzi of
// the block, which the readings table (readings.mjs) lists; and data/unihan/Unihan_Readings-extension.txt:
// the kMandarin and kHanyuPinyin lines of the hanzi outside the block that the extension table
// (lib/extension.mjs) reads. Run it again only after changing the
// pinned pinyin-pro version; the generator itself reads the committed files.
//   node extract-unihan.mjs [/usr/share/unicode/Unihan_Readings.txt.bz2]
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { loadPinyinProChars, UNIHAN_EXCERPT, UNIHAN_MANDARIN, FIRST, LAST } from "./lib/sources.mjs";
import { UNIHAN_EXTENSION, inExtension } from "./lib/extension.mjs";

const src = process.argv[2] || "/usr/share/unicode/Unihan_Readings.txt.bz2";
const text = execFileSync("bzcat", [src], { maxBuffer: 1 << 30 }).toString("utf8");
const chars = await loadPinyinProChars();
const wanted = new Set();
for (let c = FIRST; c <= LAST; c++) if (!chars.has(String.fromCharCode(c))) wanted.add(c);

const header = text
  .split("\n")
  .filter((l) => l.startsWith("#"))
  .slice(0, 10);
const out = [
  ...header,
  "# Excerpt made by tools/tablegen/extract-unihan.mjs: the kMandarin and kHanyuPinyin lines of the",
  `# ${wanted.size} code points of U+4E00..U+9FA5 that pinyin-pro's character dictionary lacks,`,
  "# and the kHanyuPinlu lines of every code point of U+4E00..U+9FA5.",
  "#",
];
for (const line of text.split("\n")) {
  const m = /^U\+([0-9A-F]+)\t(kMandarin|kHanyuPinyin|kHanyuPinlu)\t/.exec(line);
  if (!m) continue;
  const c = parseInt(m[1], 16);
  if (m[2] === "kHanyuPinlu" ? c >= FIRST && c <= LAST : wanted.has(c)) out.push(line);
}
fs.mkdirSync(path.dirname(UNIHAN_EXCERPT), { recursive: true });
fs.writeFileSync(UNIHAN_EXCERPT, out.join("\n") + "\n");
console.log(`wrote ${out.length} lines to ${UNIHAN_EXCERPT}`);

const mandarin = [
  ...header,
  "# Excerpt made by tools/tablegen/extract-unihan.mjs: the kMandarin and kHanyuPinyin lines of",
  "# every code point of U+4E00..U+9FA5.",
  "#",
];
for (const line of text.split("\n")) {
  const m = /^U\+([0-9A-F]+)\t(kMandarin|kHanyuPinyin)\t/.exec(line);
  if (m && parseInt(m[1], 16) >= FIRST && parseInt(m[1], 16) <= LAST) mandarin.push(line);
}
fs.writeFileSync(UNIHAN_MANDARIN, mandarin.join("\n") + "\n");
console.log(`wrote ${mandarin.length} lines to ${UNIHAN_MANDARIN}`);

const extension = [
  ...header,
  "# Excerpt made by tools/tablegen/extract-unihan.mjs: the kMandarin and kHanyuPinyin lines of",
  "# U+3007, U+3400..U+4DBF, U+9FA6..U+9FFF, U+F900..U+FAFF and U+20000..U+323AF.",
  "#",
];
for (const line of text.split("\n")) {
  const m = /^U\+([0-9A-F]+)\t(kMandarin|kHanyuPinyin)\t/.exec(line);
  if (m && inExtension(parseInt(m[1], 16))) extension.push(line);
}
fs.writeFileSync(UNIHAN_EXTENSION, extension.join("\n") + "\n");
console.log(`wrote ${extension.length} lines to ${UNIHAN_EXTENSION}`);
