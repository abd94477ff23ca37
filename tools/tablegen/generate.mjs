// Builds the six dictionary tables into resources/ (one command, deterministic):
//   cd tools/tablegen && npm ci && node generate.mjs
import fs from "node:fs";
import path from "node:path";
import { HERE } from "./lib/sources.mjs";
import { buildChars, buildDictionaryWords } from "./lib/base.mjs";
import { buildTables, storedBytes } from "./lib/store.mjs";

const RESOURCES = path.resolve(HERE, "..", "..", "resources");

async function main() {
  const { chars } = await buildChars();
  const { rows, stats } = await buildDictionaryWords(chars);
  const tables = buildTables(chars, rows);
  const bytes = storedBytes(tables);
  for (const [name, b] of Object.entries(bytes)) {
    fs.writeFileSync(path.join(RESOURCES, `${name}.txt`), b);
    console.log(`${name}.txt: ${tables[name].length} items, ${b.length} bytes`);
  }
  console.log(JSON.stringify(stats));
}

main().catch((e) => {
  console.error(`tablegen: ${e.message}`);
  process.exit(1);
});
