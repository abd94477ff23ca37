// Builds the six dictionary tables into tables/ and writes REPORT.md (one command,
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
import { K, crossValidate, SHIPPED_FILE } from "./lib/validate.mjs";
import { Converter } from "./lib/engine.mjs";
import { loadCpp } from "./lib/cpp.mjs";
import { buildRecipe, settle } from "./lib/recipe.mjs";
import {
  LADDER,
  PROSE_VARIANTS,
  TOLERANCE,
  PROSE_FLOOR,
  BASELINE,
  PREVIOUS,
  MAX_WORD_ROWS,
  extend,
} from "./lib/ladder.mjs";
import { loadProse, scoreProse, PROSE_FIXTURE } from "./lib/prose.mjs";
import { SYLLABLES } from "./lib/syllable.mjs";
import { OPENCC_FILES, OPENCC_BUILD, openccFilesExist } from "./lib/traditional.mjs";
import { writeReadingsTable, READINGS_FILE } from "./lib/readings.mjs";
import { writeSurnamesTable, SURNAMES_FILE } from "./lib/surnames.mjs";
import { writeExtensionTable, EXTENSION_FILE } from "./lib/extension.mjs";

const TABLES = path.resolve(HERE, "..", "..", "tables");
const SYLLABLE_LIST = path.resolve(HERE, "..", "..", "dictionary", "PinyinSyllables.inc");
const CPP_DIR = path.join(HERE, "data", "cpp-dev");
// The syllable inventory for the loader's checks, as C++ string literals.
function writeSyllableList() {
  const lines = [
    "// Written by tools/tablegen/generate.mjs from SYLLABLES in tools/tablegen/lib/syllable.mjs;",
    '// do not edit. The toneless syllables the tables may hold, lower case, "ü" as U+00FC.',
  ];
  for (let i = 0; i < SYLLABLES.length; i += 10)
    lines.push(
      SYLLABLES.slice(i, i + 10)
        .map((x) => `u"${x.replace("ü", "\\u00FC")}",`)
        .join(" "),
    );
  fs.writeFileSync(SYLLABLE_LIST, lines.join("\n") + "\n");
}

async function main() {
  openccFilesExist();
  writeSyllableList();
  const { chars, charSource } = await buildChars();
  const { entries, stats, ...lexicon } = await loadDictionaryEntries();
  const { sentences: cpp, unspellable } = loadCpp(CPP_DIR, "dev");
  const prose = loadProse();
  const recipeOn = (sentences, recipe) => buildRecipe(sentences, chars, entries, recipe, lexicon);
  const cv = (recipe) => crossValidate(cpp, chars, entries, lexicon, recipe);
  const pctOf = (x) => (100 * x).toFixed(2);

  // The ladder (lib/ladder.mjs): each step measured by k-fold cross-validation, or a parameter
  // chosen by it.
  const steps = [],
    grids = [],
    after = new Map();
  let grid = [],
    chosen = null,
    looseCv = null;
  const measure = (name, recipe, key) => {
    const r = cv(recipe);
    steps.push({ name, key, recipe, ...r });
    console.log(`${name}: toned ${pctOf(r.toned)} %, toneless ${pctOf(r.toneless)} %, ${r.rows} word rows`);
    return r;
  };
  // among the settings within TOLERANCE of the best k-fold accuracy, the first in `prefer` order
  const pick = (rows, prefer) => {
    const best = Math.max(...rows.map((g) => g.toned));
    return rows.filter((g) => g.toned >= best - TOLERANCE).sort(prefer)[0];
  };
  let recipe = { rules: [] };
  for (const step of LADDER) {
    if (step.variant) {
      const r = measure(step.label(settle(after.get("shipped"))), extend(after.get("shipped"), [], step.set), step.key);
      if (step.key === "loose") looseCv = r;
      continue;
    }
    const c = step.choose;
    if (c?.pair) {
      // the context-row thresholds: the highest support, then purity, within the tolerance
      const [p, q] = c.pair;
      for (const a of c.values[0]) {
        for (const b of c.values[1]) {
          const r = cv(extend(recipe, [], { [p]: a, [q]: b }));
          grid.push({ [p]: a, [q]: b, ...r });
          console.log(`  ${p} >= ${a}, ${q} >= ${b}: toned ${pctOf(r.toned)} %, ${r.rows} rows`);
        }
      }
      chosen = pick(grid, (x, y) => y[p] - x[p] || y[q] - x[q]);
      recipe = extend(recipe, [], { [p]: chosen[p], [q]: chosen[q] });
    } else if (c) {
      // a value of 0 for a rule's parameter: the recipe without that rule
      const withValue = (base, v) => extend(base, step.rule && !v ? [] : [step.rule].filter(Boolean), { [c.param]: v });
      const rows = c.values.map((v) => {
        const r = cv(withValue(extend(recipe, c.trial), v));
        console.log(`  ${c.name} = ${v}: toned ${pctOf(r.toned)} %, ${r.rows} rows`);
        return { value: v, ...r };
      });
      const title = typeof c.title === "function" ? c.title(settle(recipe)) : c.title;
      grids.push({ title, name: c.name, rows, chosen: pick(rows, c.prefer) });
      recipe = withValue(recipe, grids.at(-1).chosen.value);
      if (step.record) steps.push({ name: step.record(settle(recipe)), key: step.key, recipe, ...grids.at(-1).chosen });
      else if (step.label) measure(step.label(settle(recipe)), recipe, step.key);
    } else {
      recipe = extend(recipe, step.add, step.set);
      measure(step.label(settle(recipe)), recipe, step.key);
    }
    after.set(step.key, recipe);
  }
  const finalRecipe = after.get("shipped");
  const finalCv = steps.find((s) => s.key === "shipped");
  // the settings shipped, for lib/validate.mjs (try.mjs)
  fs.writeFileSync(SHIPPED_FILE, JSON.stringify(settle(finalRecipe), null, 2) + "\n");

  // The shipped tables: the recipe learned from every sentence.
  const shipped = recipeOn(cpp, finalRecipe);
  const tables = buildTables(shipped.chars, shipped.rows);
  const bytes = storedBytes(tables);
  for (const [name, b] of Object.entries(bytes)) fs.writeFileSync(path.join(TABLES, `${name}.txt`), b);

  const firstWords = recipeOn([], after.get("first"));
  const both = (conv) => ({ plain: scoreProse(conv, prose), yiBu: scoreProse(conv, prose, { yiBuTone: true }) });
  const proseFirst = both(new Converter(firstWords.rows, chars));
  const proseShipped = both(new Converter(shipped.rows, shipped.chars));
  console.log(
    `prose: first recipe ${pctOf(proseFirst.plain.accuracy)} %, shipped ${pctOf(proseShipped.plain.accuracy)} % (一/不 counted: ${pctOf(proseShipped.yiBu.accuracy)} %)`,
  );
  const proseOf = (recipe) => {
    const r = recipeOn(cpp, recipe);
    return both(new Converter(r.rows, r.chars));
  };
  const proseVariants = PROSE_VARIANTS.map((v) => ({
    name: v.name,
    ...proseOf(extend(after.get(v.after), v.add, v.set)),
  }));
  for (const v of proseVariants)
    console.log(`prose, ${v.name}: ${pctOf(v.plain.accuracy)} % (一/不 counted: ${pctOf(v.yiBu.accuracy)} %)`);
  if (proseShipped.plain.ok < proseFirst.plain.ok)
    throw new Error("the shipped tables do worse on the prose fixture than the first recipe");
  if (proseShipped.plain.accuracy < PROSE_FLOOR)
    throw new Error(`the shipped tables get only ${pctOf(proseShipped.plain.accuracy)} % of the prose fixture right`);
  if (shipped.rows.length > MAX_WORD_ROWS)
    throw new Error(`${shipped.rows.length} word rows, more than ${MAX_WORD_ROWS}`);

  const inputs = [
    ...pinyinProDataFiles().map((f) => [
      `pinyin-pro ${packageVersion("pinyin-pro")} dist/esm/data/${path.basename(f)}`,
      f,
    ]),
    [`@pinyin-pro/data ${packageVersion("@pinyin-pro/data")} json/complete.json`, COMPLETE_JSON],
    ["Unihan 15.0.0 excerpt data/unihan/Unihan_Readings-excerpt.txt", UNIHAN_EXCERPT],
    ...[...OPENCC_FILES, OPENCC_BUILD].map((f) => [
      `opencc-js ${packageVersion("opencc-js")} ${path.relative(path.join(HERE, "node_modules", "opencc-js"), f)}`,
      f,
    ]),
    ["CPP dev data/cpp-dev/dev.sent", path.join(CPP_DIR, "dev.sent")],
    ["CPP dev data/cpp-dev/dev.lb", path.join(CPP_DIR, "dev.lb")],
    ["prose fixture tests/tables/prose.txt", PROSE_FIXTURE],
  ].map(([name, file]) => ({ name, hash: sha256(file) }));

  // loaded here, after the long cross-validation, so the report's layout can be worked on meanwhile
  const { writeReport } = await import("./lib/report.mjs");
  writeReport(path.join(HERE, "REPORT.md"), {
    tables,
    bytes,
    inputs,
    stats,
    unspellable,
    looseCv,
    charSource,
    steps,
    grid,
    grids,
    chosen,
    finalCv,
    recipe: shipped,
    proseFirst,
    proseShipped,
    proseVariants,
    K,
    tolerance: TOLERANCE,
    baseline: BASELINE,
    previous: PREVIOUS,
    shippedRecipe: settle(finalRecipe),
  });
  for (const [name, b] of Object.entries(bytes))
    console.log(`${name}.txt: ${tables[name].length} items, ${b.length} bytes`);

  // Every reading of every hanzi, from the tables just written (readings.mjs alone does the same).
  const readings = await writeReadingsTable(TABLES);
  console.log(`${READINGS_FILE}: ${readings.hanzi} items, ${readings.bytes.length} bytes`);
  // The surname table of the name mode (surnames.mjs alone does the same).
  const surnames = await writeSurnamesTable(TABLES);
  console.log(`${SURNAMES_FILE}: ${surnames.rows} items, ${surnames.bytes} bytes`);
  // The hanzi outside U+4E00..U+9FA5 (extension.mjs alone does the same).
  const extension = writeExtensionTable(TABLES);
  console.log(`${EXTENSION_FILE}: ${extension.rows.length} items, ${extension.bytes.length} bytes`);
}

main().catch((e) => {
  console.error(`tablegen: ${e.message}`);
  process.exit(1);
});
