// Traditional spellings of the word rows, through OpenCC's simplified-to-traditional phrase and
// character dictionaries (npm opencc-js): the OpenCC standard forms and the Taiwan variants.
import fs from "node:fs";
import path from "node:path";
import * as OpenCC from "opencc-js";
import { HERE, isBlockHanzi } from "./sources.mjs";

const DICT = path.join(HERE, "node_modules", "opencc-js", "dist", "esm-lib", "dict");
// the files the two conversions read (the package's full build holds the same data)
export const OPENCC_FILES = ["STPhrases.js", "STCharacters.js", "TWVariantsPhrases.js", "TWVariants.js"].map((f) =>
  path.join(DICT, f),
);
export const OPENCC_BUILD = path.join(HERE, "node_modules", "opencc-js", "dist", "esm", "full.js");

let converters = null;
const memo = new Map();
// word -> its traditional spellings that differ from it and hold only hanzi of U+4E00..U+9FA5
export function traditionalSpellings(word) {
  if (memo.has(word)) return memo.get(word);
  converters ??= [OpenCC.Converter({ from: "cn", to: "t" }), OpenCC.Converter({ from: "cn", to: "tw" })];
  const out = [];
  for (const c of converters) {
    const t = c(word);
    if (t !== word && [...t].length === [...word].length && [...t].every(isBlockHanzi) && !out.includes(t)) out.push(t);
  }
  memo.set(word, out);
  return out;
}

export function openccFilesExist() {
  for (const f of [...OPENCC_FILES, OPENCC_BUILD]) if (!fs.existsSync(f)) throw new Error(`${f} is missing (npm ci)`);
}
