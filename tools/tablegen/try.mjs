// Quick mode for trying a recipe: 5-fold cross-validation of the shipped recipe with one change
// on the CPP dev sentences (and, with --prose, the prose fixture figure as a held-out check), no
// tables written. The change: rule parameters as JSON, rules left out (--without) or added
// (--with); rule names and parameters as in rules/ (README.md lists them).
//   node try.mjs ['{"keepSupport": 3}'] [--without phraseRows] [--with learnWordFixes] [--prose] [--errors errors.json]
import path from "node:path";
import fs from "node:fs";
import { buildChars, loadDictionaryEntries } from "./lib/base.mjs";
import { loadCpp } from "./lib/cpp.mjs";
import { Converter } from "./lib/engine.mjs";
import { buildRecipe, settle } from "./lib/recipe.mjs";
import { loadProse, scoreProse } from "./lib/prose.mjs";
import { shippedRecipe, crossValidate } from "./lib/validate.mjs";
import { HERE } from "./lib/sources.mjs";

const args = process.argv.slice(2);
const named = (flag) => args.flatMap((a, i) => (a === flag ? [args[i + 1]] : []));
const shipped = shippedRecipe();
for (const n of named("--without"))
  if (!shipped.rules.includes(n)) throw new Error(`the shipped recipe has no rule "${n}"`);
const recipe = settle({
  ...shipped,
  ...JSON.parse(args.find((a) => a.startsWith("{")) ?? "{}"),
  rules: [...shipped.rules.filter((n) => !named("--without").includes(n)), ...named("--with")],
});
const { chars } = await buildChars();
const { entries, stats, ...lexicon } = await loadDictionaryEntries();
const { sentences: cpp } = loadCpp(path.join(HERE, "data", "cpp-dev"), "dev");
const t0 = Date.now();
const r = crossValidate(cpp, chars, entries, lexicon, recipe);
console.log(
  `k-fold toned ${(100 * r.toned).toFixed(2)} %, toneless ${(100 * r.toneless).toFixed(2)} %, ${r.rows} rows, ${r.bytes} bytes (${((Date.now() - t0) / 1000).toFixed(0)} s)`,
);
const dump = args.indexOf("--errors");
if (dump >= 0)
  fs.writeFileSync(args[dump + 1], JSON.stringify(r.errors.map((e) => [e.index, e.target, e.label, e.got])));
if (args.includes("--prose")) {
  const all = buildRecipe(cpp, chars, entries, recipe, lexicon);
  const conv = new Converter(all.rows, all.chars);
  const prose = loadProse();
  for (const yiBuTone of [false, true])
    console.log(
      `prose, 一/不 tones ${yiBuTone ? "" : "not "}compared: ${(100 * scoreProse(conv, prose, { yiBuTone }).accuracy).toFixed(2)} %`,
    );
}
