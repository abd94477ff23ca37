// Writes tables/Surnames.txt, the surname table of the name mode (lib/surnames.mjs), from
// pinyin-pro's surname list and the additions listed there.
//   node surnames.mjs
import path from "node:path";
import { HERE } from "./lib/sources.mjs";
import { writeSurnamesTable, SURNAMES_FILE } from "./lib/surnames.mjs";

const TABLES = path.resolve(HERE, "..", "..", "tables");

writeSurnamesTable(TABLES)
  .then(({ rows, bytes }) => console.log(`${SURNAMES_FILE}: ${rows} surnames, ${bytes} bytes`))
  .catch((e) => {
    console.error(`surnames: ${e.message}`);
    process.exit(1);
  });
