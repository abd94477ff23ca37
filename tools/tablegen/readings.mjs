// Writes tables/HanziReadings.txt, every reading of every hanzi of the tables (lib/readings.mjs),
// from the six stored tables and the pinned sources. generate.mjs runs it after writing the
// tables; run it alone after changing a source.
//   node readings.mjs
import path from "node:path";
import { HERE } from "./lib/sources.mjs";
import { writeReadingsTable, READINGS_FILE } from "./lib/readings.mjs";

const TABLES = path.resolve(HERE, "..", "..", "tables");

writeReadingsTable(TABLES)
  .then(({ hanzi, readings, bytes, skipped }) => {
    console.log(`${READINGS_FILE}: ${hanzi} hanzi, ${readings} readings, ${bytes.length} bytes`);
    for (const s of skipped) console.log(`  left out for ${s.ch}: ${s.why}`);
  })
  .catch((e) => {
    console.error(`readings: ${e.message}`);
    process.exit(1);
  });
