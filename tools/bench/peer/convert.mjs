// Converts a UTF-8 file (or standard input) to pinyin with tone marks as one string, the
// library's fastest call (its default: no word segmentation).
import { readFileSync, writeSync } from "node:fs";
import { pinyinString } from "@napi-rs/pinyin";

const input = readFileSync(process.argv[2] ?? 0, "utf8");
writeSync(1, pinyinString(input, { style: 1 /* tone marks */ }));
