// Writes tables/ExtensionHanzi.txt, a syllable for each hanzi outside U+4E00..U+9FA5
// (lib/extension.mjs), from the committed Unihan excerpt and the six stored tables (for the
// compatibility ideographs that stand for one of their hanzi). generate.mjs runs it after
// writing the tables.
//   node extension.mjs
import path from "node:path";
import { HERE } from "./lib/sources.mjs";
import { writeExtensionTable, EXTENSION_FILE } from "./lib/extension.mjs";

const TABLES = path.resolve(HERE, "..", "..", "tables");
const { rows, skipped, bytes } = writeExtensionTable(TABLES);
console.log(`${EXTENSION_FILE}: ${rows.length} hanzi, ${bytes.length} bytes, ${skipped.length} readings passed over`);
