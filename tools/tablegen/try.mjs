// Quick mode for trying a recipe: 5-fold cross-validation of one setting on the CPP dev
// sentences (and, with --prose, the prose fixture figure as a held-out check), no tables written.
//   node try.mjs '{"phrases": false}' [--prose] [--errors errors.json]
import { buildChars, loadDictionaryEntries } from "./lib/base.mjs";
import { loadCpp } from "./lib/cpp.mjs";
import { Converter } from "./lib/engine.mjs";
import { buildRecipe } from "./lib/recipe.mjs";
import { loadProse, scoreProse } from "./lib/prose.mjs";
import { SHIPPED, crossValidate } from "./lib/validate.mjs";
import path from "node:path";
import fs from "node:fs";
import { HERE } from "./lib/sources.mjs";

const args = process.argv.slice(2);
const opt = { ...SHIPPED, ...JSON.parse(args.find((a) => a.startsWith("{")) ?? "{}") };
const { chars } = await buildChars();
const { entries, stats, ...lexicon } = await loadDictionaryEntries();
const { sentences: cpp } = loadCpp(path.join(HERE, "data", "cpp-dev"), "dev");
const t0 = Date.now();
const r = crossValidate(cpp, chars, entries, lexicon, opt);
console.log(`k-fold toned ${(100 * r.toned).toFixed(2)} %, toneless ${(100 * r.toneless).toFixed(2)} %, ${r.rows} rows, ${r.bytes} bytes (${((Date.now() - t0) / 1000).toFixed(0)} s)`);
const dump = args.indexOf("--errors");
if (dump >= 0) fs.writeFileSync(args[dump + 1], JSON.stringify(r.errors.map((e) => [e.index, e.target, e.label, e.got])));
if (args.includes("--prose")) {
  const all = buildRecipe(cpp, chars, entries, opt, lexicon);
  const conv = new Converter(all.rows, all.chars);
  const prose = loadProse();
  for (const yiBuTone of [false, true]) console.log(`prose, 一/不 tones ${yiBuTone ? "" : "not "}compared: ${(100 * scoreProse(conv, prose, { yiBuTone }).accuracy).toFixed(2)} %`);
}
