// Builds the six dictionary tables into resources/ and writes REPORT.md (one command,
// byte-for-byte reproducible):
//   cd tools/tablegen && npm ci && node generate.mjs
// Steps: sources -> single-character readings and dictionary words (first recipe) ->
// 5-fold cross-validation of the learned steps on the annotated sentences, which also picks
// the support and purity thresholds -> the recipe learned from all sentences -> checks ->
// stored tables.
import fs from "node:fs";
import path from "node:path";
import { HERE, sha256, packageVersion, pinyinProDataFiles, COMPLETE_JSON, UNIHAN_EXCERPT } from "./lib/sources.mjs";
import { buildChars, loadDictionaryEntries } from "./lib/base.mjs";
import { buildTables, storedBytes } from "./lib/store.mjs";
import { Converter } from "./lib/engine.mjs";
import { loadCpp, score } from "./lib/cpp.mjs";
import { buildRecipe, RECIPE } from "./lib/recipe.mjs";
import { loadProse, scoreProse, PROSE_FIXTURE } from "./lib/prose.mjs";
import { writeReport } from "./lib/report.mjs";

const RESOURCES = path.resolve(HERE, "..", "..", "resources");
const CPP_DIR = path.join(HERE, "data", "cpp-dev");
const K = 5;

// k-fold over the sentences (sentence i belongs to fold i mod K); rows are mined from the
// other folds only. Returns accuracies, mean row count and bytes, and the held-out errors.
function crossValidate(cpp, chars, entries, opt) {
  let ok = 0, okTl = 0, rows = 0, bytes = 0;
  const errors = [];
  for (let f = 0; f < K; f++) {
    const train = cpp.filter((s) => s.index % K !== f), test = cpp.filter((s) => s.index % K === f);
    const r = buildRecipe(train, chars, entries, opt);
    const sc = score(new Converter(r.rows, r.chars), test);
    ok += sc.toned * sc.n; okTl += sc.toneless * sc.n;
    rows += r.rows.length;
    bytes += totalBytes(r);
    errors.push(...sc.errors);
  }
  return { toned: ok / cpp.length, toneless: okTl / cpp.length, rows: Math.round(rows / K), bytes: Math.round(bytes / K), errors };
}

function totalBytes(r) {
  const b = storedBytes(buildTables(r.chars, r.rows, { check: false }));
  return Object.values(b).reduce((n, x) => n + x.length, 0);
}

async function main() {
  const { chars, charSource } = await buildChars();
  const { entries, stats } = await loadDictionaryEntries();
  const cpp = loadCpp(CPP_DIR, "dev");
  const prose = loadProse();

  // The steps of the recipe, each measured by k-fold cross-validation.
  const steps = [];
  const measure = (name, opt) => {
    const cv = crossValidate(cpp, chars, entries, opt);
    steps.push({ name, opt, ...cv });
    console.log(`${name}: toned ${(100 * cv.toned).toFixed(2)} %, toneless ${(100 * cv.toneless).toFixed(2)} %, ${cv.rows} word rows`);
    return cv;
  };
  const base = RECIPE.base;
  measure("first recipe (dictionary only)", { ...base, defaults: false, context: false });
  measure("+ majority defaults (hanzi no word row covers; purity >= 0.8)", { ...base, context: false, coveredWeight: 0 });
  measure("+ covered sentences at weight 0.3 in the defaults", { ...base, context: false });
  measure("+ context rows (2..4 hanzi, support >= 1, purity >= 0.6; word sources' neutral tones kept)", { ...base });
  const loose = { ...base, defaultPurity: 0.5, keepNeutral: false };
  const looseCv = measure("not shipped: defaults at purity >= 0.5, context rows may override neutral tones", loose);

  // Thresholds of the context rows, chosen by cross-validation: the highest support and purity
  // whose accuracy is within `tolerance` of the best setting (fewer, more general rows).
  const grid = [];
  for (const support of RECIPE.grid.support) {
    for (const purity of RECIPE.grid.purity) {
      const opt = { ...base, support, purity };
      const cv = crossValidate(cpp, chars, entries, opt);
      grid.push({ support, purity, ...cv });
      console.log(`  support >= ${support}, purity >= ${purity}: toned ${(100 * cv.toned).toFixed(2)} %, ${cv.rows} rows`);
    }
  }
  const best = Math.max(...grid.map((g) => g.toned));
  const chosen = grid.filter((g) => g.toned >= best - RECIPE.tolerance)
    .sort((a, b) => b.support - a.support || b.purity - a.purity)[0];
  const finalOpt = { ...base, support: chosen.support, purity: chosen.purity };
  const finalCv = measure(`shipped recipe (support >= ${chosen.support}, purity >= ${chosen.purity})`, finalOpt);

  // The shipped tables: the recipe learned from every sentence.
  const recipe = buildRecipe(cpp, chars, entries, finalOpt);
  const tables = buildTables(recipe.chars, recipe.rows);
  const bytes = storedBytes(tables);
  for (const [name, b] of Object.entries(bytes)) fs.writeFileSync(path.join(RESOURCES, `${name}.txt`), b);

  const firstWords = buildRecipe([], chars, entries, { ...base, defaults: false, context: false });
  const proseFirst = scoreProse(new Converter(firstWords.rows, chars), prose);
  const proseShipped = scoreProse(new Converter(recipe.rows, recipe.chars), prose);
  console.log(`prose: first recipe ${(100 * proseFirst.accuracy).toFixed(2)} %, shipped ${(100 * proseShipped.accuracy).toFixed(2)} %`);
  const looseRecipe = buildRecipe(cpp, chars, entries, { ...loose, support: chosen.support, purity: chosen.purity });
  const proseLoose = scoreProse(new Converter(looseRecipe.rows, looseRecipe.chars), prose);
  steps.find((s) => s.opt === loose).prose = proseLoose.accuracy;
  console.log(`prose with the not-shipped variant: ${(100 * proseLoose.accuracy).toFixed(2)} %`);
  if (proseShipped.ok < proseFirst.ok) throw new Error("the shipped tables do worse on the prose fixture than the first recipe");
  if (proseShipped.accuracy < RECIPE.proseFloor) throw new Error(`the shipped tables get only ${(100 * proseShipped.accuracy).toFixed(2)} % of the prose fixture right`);

  const inputs = [
    ...pinyinProDataFiles().map((f) => [`pinyin-pro ${packageVersion("pinyin-pro")} dist/esm/data/${path.basename(f)}`, f]),
    [`@pinyin-pro/data ${packageVersion("@pinyin-pro/data")} json/complete.json`, COMPLETE_JSON],
    ["Unihan 15.0.0 excerpt data/unihan/Unihan_Readings-excerpt.txt", UNIHAN_EXCERPT],
    ["CPP dev data/cpp-dev/dev.sent", path.join(CPP_DIR, "dev.sent")],
    ["CPP dev data/cpp-dev/dev.lb", path.join(CPP_DIR, "dev.lb")],
    ["prose fixture tests/tables/prose.txt", PROSE_FIXTURE],
  ].map(([name, file]) => ({ name, hash: sha256(file) }));

  writeReport(path.join(HERE, "REPORT.md"), {
    tables, bytes, inputs, stats, looseCv, charSource, steps, grid, chosen, finalCv, recipe, proseFirst, proseShipped, K, tolerance: RECIPE.tolerance,
  });
  for (const [name, b] of Object.entries(bytes)) console.log(`${name}.txt: ${tables[name].length} items, ${b.length} bytes`);
}

main().catch((e) => {
  console.error(`tablegen: ${e.message}`);
  process.exit(1);
});
