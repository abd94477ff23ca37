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
import { K, crossValidate } from "./lib/validate.mjs";
import { Converter } from "./lib/engine.mjs";
import { loadCpp } from "./lib/cpp.mjs";
import { buildRecipe, RECIPE } from "./lib/recipe.mjs";
import { loadProse, scoreProse, PROSE_FIXTURE } from "./lib/prose.mjs";
import { SYLLABLES } from "./lib/syllable.mjs";
import { OPENCC_FILES, OPENCC_BUILD, openccFilesExist } from "./lib/traditional.mjs";

const RESOURCES = path.resolve(HERE, "..", "..", "resources");
const SYLLABLE_LIST = path.resolve(HERE, "..", "..", "dictionary", "PinyinSyllables.inc");
const CPP_DIR = path.join(HERE, "data", "cpp-dev");
// The syllable inventory for the loader's checks, as C++ string literals.
function writeSyllableList() {
  const lines = ["// Written by tools/tablegen/generate.mjs from SYLLABLES in tools/tablegen/lib/syllable.mjs;",
    "// do not edit. The toneless syllables the tables may hold, lower case, \"ü\" as U+00FC."];
  for (let i = 0; i < SYLLABLES.length; i += 10)
    lines.push(SYLLABLES.slice(i, i + 10).map((x) => `u"${x.replace("ü", "\\u00FC")}",`).join(" "));
  fs.writeFileSync(SYLLABLE_LIST, lines.join("\n") + "\n");
}

async function main() {
  openccFilesExist();
  writeSyllableList();
  const { chars, charSource } = await buildChars();
  const { entries, stats, ...lexicon } = await loadDictionaryEntries();
  const { sentences: cpp, unspellable } = loadCpp(CPP_DIR, "dev");
  const prose = loadProse();
  const recipeOn = (sentences, opt) => buildRecipe(sentences, chars, entries, opt, lexicon);
  const cv = (opt) => crossValidate(cpp, chars, entries, lexicon, opt);
  const pctOf = (x) => (100 * x).toFixed(2);

  // The steps of the recipe, each measured by k-fold cross-validation.
  const steps = [];
  const measure = (name, opt) => {
    const r = cv(opt);
    steps.push({ name, opt, ...r });
    console.log(`${name}: toned ${pctOf(r.toned)} %, toneless ${pctOf(r.toneless)} %, ${r.rows} word rows`);
    return r;
  };
  // Thresholds chosen by cross-validation: among the settings within `tolerance` of the best
  // k-fold accuracy, the most conservative one (first in `conservative` order) wins.
  const grids = [];
  const choose = (title, name, values, makeOpt, conservative) => {
    const rows = values.map((v) => {
      const r = cv(makeOpt(v));
      console.log(`  ${name} = ${v}: toned ${pctOf(r.toned)} %, ${r.rows} rows`);
      return { value: v, ...r };
    });
    const best = Math.max(...rows.map((g) => g.toned));
    const chosen = rows.filter((g) => g.toned >= best - RECIPE.tolerance).sort(conservative)[0];
    grids.push({ title, name, rows, chosen });
    return chosen.value;
  };

  const base = RECIPE.base;
  measure("first recipe (dictionary only)", { ...base, defaults: false, context: false });
  measure("+ majority defaults (hanzi no word row covers; purity >= 0.8)", { ...base, context: false, defaultPurity: 0.8, coveredWeight: 0, keepFrequent: 0 });
  measure("+ covered sentences at weight 0.3 in the defaults", { ...base, context: false, defaultPurity: 0.8, keepFrequent: 0 });
  const defaultPurity = choose("Purity a learned default needs (the rest of the recipe as shipped)", "default purity",
    RECIPE.grid.defaultPurity, (v) => ({ ...base, defaultPurity: v }), (a, b) => b.value - a.value);
  measure(`+ defaults at purity >= ${defaultPurity} (chosen by cross-validation)`, { ...base, context: false, defaultPurity, keepFrequent: 0 });
  measure(`+ the ${base.keepFrequent} most frequent hanzi keep their curated default`, { ...base, context: false, defaultPurity });
  const withDefaults = { ...base, defaultPurity };
  measure("+ context rows (2..4 hanzi, support >= 1, purity >= 0.6, fixing a sentence; word sources' neutral tones kept)", { ...withDefaults, keepSupport: 0 });

  // Context-row thresholds, then the confirming rows (rows that fix no sentence but hold their
  // reading in every sentence), both chosen by cross-validation.
  const grid = [];
  for (const support of RECIPE.grid.support) {
    for (const purity of RECIPE.grid.purity) {
      const r = cv({ ...withDefaults, support, purity, keepSupport: 0 });
      grid.push({ support, purity, ...r });
      console.log(`  support >= ${support}, purity >= ${purity}: toned ${pctOf(r.toned)} %, ${r.rows} rows`);
    }
  }
  const best = Math.max(...grid.map((g) => g.toned));
  const chosen = grid.filter((g) => g.toned >= best - RECIPE.tolerance)
    .sort((a, b) => b.support - a.support || b.purity - a.purity)[0];
  const withContext = { ...withDefaults, support: chosen.support, purity: chosen.purity };
  const keepSupport = choose("Confirming context rows (0: none)", "support of confirming rows",
    RECIPE.grid.keepSupport, (v) => ({ ...withContext, keepSupport: v }), (a, b) => a.rows - b.rows);
  const withConfirming = { ...withContext, keepSupport };
  // The guard of the frequent hanzi, narrowed: a learned default that ordinary usage also prefers
  // is taken (量 liàng, 供 gōng); one it contradicts is refused (为 wèi, 只 zhī, 藏 cáng).
  const withUsage = { ...withConfirming, guard: "usage" };
  measure(`+ a frequent hanzi takes a learned default where ordinary usage (complete.json frequencies) prefers it too`, withUsage);
  const dropRare = choose("Rare complete.json words that read a polyphone against a clear majority of its labels (support >= 5, purity >= 0.9) are left out below this frequency (0: none)",
    "frequency below", RECIPE.grid.dropRare, (v) => ({ ...withUsage, dropRare: v }), (a, b) => a.value - b.value);
  const withDrop = { ...withUsage, dropRare };
  steps.push({ name: `+ rare contrary complete.json words left out (below ${dropRare || "-"}, chosen by cross-validation)`, opt: withDrop, ...grids.at(-1).chosen });
  const shieldFreq = choose("Shield words (read as their characters; kept where they overlap a rarer row) from this frequency (0: none)",
    "frequency from", RECIPE.grid.shieldFreq, (v) => ({ ...withDrop, shieldFreq: v }), (a, b) => a.rows - b.rows);
  const withShield = { ...withDrop, shieldFreq };
  steps.push({ name: `+ shield words from frequency ${shieldFreq || "-"} (chosen by cross-validation)`, opt: withShield, ...grids.at(-1).chosen });
  const withSame = { ...withShield, sameHanzi: true };
  measure("+ a repeated hanzi in a context row reads as the labelled one (奄奄 yǎn yǎn; neutral tones excepted)", withSame);
  const innerFolds = choose(`Defaults chosen on held-out parts of the training sentences: parts (0: none); another reading must beat the default there by ${base.innerMargin} sentences`,
    "parts", RECIPE.grid.innerFolds, (v) => ({ ...withSame, innerFolds: v }), (a, b) => a.value - b.value);
  const withInner = { ...withSame, innerFolds };
  steps.push({ name: `+ defaults chosen on ${innerFolds || "no"} held-out parts of the training sentences (chosen by cross-validation)`, opt: withInner, ...grids.at(-1).chosen });
  // Phrase rows come from the word sources only (no annotated sentence), so the encyclopedia
  // sentences, where 得/地 after a verb or a doubled adjective are rare, can only check that they
  // do no harm; the prose fixture shows what they are for.
  const withPhrases = { ...withInner, phrases: true };
  measure(`+ phrase rows: a hanzi no two-hanzi word holds read as the phrases of complete.json read it (pairs and doubled hanzi + the hanzi, >= ${base.phraseSupport} phrases, >= ${base.phrasePurity} of their frequency), after the dictionary words`, withPhrases);
  // Everyday evidence: kHanyuPinlu and the word sources' frequencies. The encyclopedia sentences
  // can only check that these steps cost little there; the everyday text is what they are for.
  const withEveryday = { ...withPhrases, everyday: true };
  measure(`+ everyday defaults: the reading kHanyuPinlu counts most (>= ${base.everydayShare} of the hanzi's count) where the word sources' phrases do not disagree (prefer the current reading, by ${base.everydayTie} times or more where kHanyuPinlu counts both; a neutral reading only as the hanzi's own particle or erhua suffix use)`, withEveryday);
  const withGuards = { ...withEveryday, guardFreq: RECIPE.guardFreq };
  measure(`+ guard words: dictionary words from frequency ${RECIPE.guardFreq} that a context row with fewer than ${base.guardSupport} sentences would break at its polyphone go just before that row`, withGuards);
  const withPinlu = { ...withGuards, pinluGuard: RECIPE.pinluGuard, pinluStrong: RECIPE.pinluStrong };
  measure(`+ a learned default with fewer than ${RECIPE.pinluStrong} sentences is refused where kHanyuPinlu counts its reading less than ${RECIPE.pinluGuard} times the current one`, withPinlu);
  const withShadows = { ...withPinlu, shadowPhrases: RECIPE.shadowPhrases, shadowFreq: RECIPE.shadowFreq };
  measure(`+ shadow words left out: words that >= ${RECIPE.shadowPhrases} phrases of the word sources read otherwise (>= ${base.shadowShare} of their frequency), and rare words (below ${RECIPE.shadowFreq}) reading a most common hanzi in a reading under 1 % of its kHanyuPinlu uses`, withShadows);
  // Evidence against learned rows on the frequent polyphones (frames.mjs and recipe.mjs).
  const withStrong = { ...withShadows, everydayStrong: RECIPE.everydayStrong, everydayCommon: RECIPE.everydayCommon };
  measure(`+ strong evidence: a learned default replaces an everyday default that kHanyuPinlu counts at least ${RECIPE.everydayCommon} times only with at least ${RECIPE.everydayStrong} sentences (地 keeps de)`, withStrong);
  const withComplements = { ...withStrong, complementWords: true };
  measure(`+ verb + 得 + complement: two-hanzi complete.json words "X得" read dé left out where complete.json gives them no use, or they are below ${RECIPE.shadowFreq} and a phrase reads X得 + complement with de`, withComplements);
  const withFrames = { ...withComplements, frames: true };
  measure(`+ frame rows for the frequent polyphones (frames.mjs; kept where the word sources' phrases and the training sentences do not read them otherwise)`, withFrames);
  const withAgree = { ...withFrames, agreeGuard: true };
  measure(`+ a learned default is refused, however many sentences support it, where the curated reading is the reading the word sources' phrases prefer and kHanyuPinlu counts the learned one less than ${RECIPE.pinluGuard} times as often (without kHanyuPinlu counts: under ${RECIPE.pinluStrong} sentences)`, withAgree);
  const withHolders = { ...withAgree, holderFreq: RECIPE.holderFreq };
  measure(`+ holder words: a curated word, or one from frequency ${RECIPE.holderFreq}, that holds a whole context row and reads it otherwise goes just before the row`, withHolders);
  const withPinluNeutral = { ...withHolders, keepNeutral: "pinlu" };
  measure("+ a word source's neutral tone stands against the sentences only where kHanyuPinlu counts that neutral reading for the hanzi", withPinluNeutral);
  const withEdges = { ...withPinluNeutral, edgeFreq: RECIPE.edgeFreq };
  measure(`+ edge words: a context row that would cut a curated word, or one from frequency ${RECIPE.edgeFreq}, sharing only an edge with it (same reading there, its other hanzi read otherwise than alone, longer or more frequent than the row's own word) goes just after that word`, withEdges);
  const withPlainEdges = { ...withEdges, plainEdgeFreq: RECIPE.plainEdgeFreq, plainEdgeAny: true, curatedRows: true };
  measure(`+ context rows that fix nothing yield to more words: a row reading every hanzi as alone goes just after any word from frequency ${RECIPE.plainEdgeFreq} it would cut at an edge, also one reading the shared hanzi otherwise (肮脏 before 脏的); a row that is a curated word and reads it otherwise is left out (似的)`, withPlainEdges);
  const withParticles = { ...withPlainEdges, particleShields: true, adverbWords: true };
  measure(`+ neutral particles: a word read as its characters, of any frequency, goes before a row that gives a full tone to a hanzi it reads neutral (默默地 before 地点); two-hanzi complete.json words "X地" read dì that complete.json gives no use are left out (使劲地)`, withParticles);
  const withHeads = { ...withParticles, neutralHeads: true };
  measure("+ neutral heads: a two-hanzi word reads its second hanzi neutral where the three-hanzi words it heads mostly do and kHanyuPinlu counts that neutral reading more often than the toned one (东西 dōng xi)", withHeads);
  const finalOpt = { ...withHeads, traditional: true };
  const finalCv = measure(`+ traditional rows (OpenCC spellings of the word rows; complete.json words from frequency ${base.traditionalFreq}) = shipped recipe`, finalOpt);
  const loose = { ...finalOpt, keepNeutral: false };
  const looseCv = measure("not shipped: context rows may override the word sources' neutral tones", loose);
  const strictEveryday = { ...finalOpt, pinluStrong: Infinity };
  measure(`not shipped: a learned default is refused where kHanyuPinlu counts its reading less than ${RECIPE.pinluGuard} times the current one, however many sentences support it`, strictEveryday);

  // The shipped tables: the recipe learned from every sentence.
  const recipe = recipeOn(cpp, finalOpt);
  const tables = buildTables(recipe.chars, recipe.rows);
  const bytes = storedBytes(tables);
  for (const [name, b] of Object.entries(bytes)) fs.writeFileSync(path.join(RESOURCES, `${name}.txt`), b);

  const firstWords = recipeOn([], { ...base, defaults: false, context: false });
  const both = (conv) => ({ plain: scoreProse(conv, prose), yiBu: scoreProse(conv, prose, { yiBuTone: true }) });
  const proseFirst = both(new Converter(firstWords.rows, chars));
  const proseShipped = both(new Converter(recipe.rows, recipe.chars));
  console.log(`prose: first recipe ${pctOf(proseFirst.plain.accuracy)} %, shipped ${pctOf(proseShipped.plain.accuracy)} % (一/不 counted: ${pctOf(proseShipped.yiBu.accuracy)} %)`);
  const proseOf = (opt) => { const r = recipeOn(cpp, opt); return both(new Converter(r.rows, r.chars)); };
  const proseVariants = [
    { name: "not shipped: no phrase rows, no everyday evidence, no traditional rows", ...proseOf(withInner) },
    { name: "not shipped: no everyday evidence, no traditional rows", ...proseOf(withPhrases) },
    { name: "not shipped: context rows may override the word sources' neutral tones", ...proseOf(loose) },
    { name: "not shipped: the kHanyuPinlu guard on learned defaults however many sentences support them", ...proseOf(strictEveryday) },
    { name: "not shipped: no strong-evidence rule, no 得 complement words left out, no frame rows", ...proseOf({ ...withShadows, traditional: true }) },
    { name: "not shipped: no agreeing-sources refusal, no holder words, every word source's neutral tone kept", ...proseOf({ ...withFrames, traditional: true }) },
  ];
  for (const v of proseVariants) console.log(`prose, ${v.name}: ${pctOf(v.plain.accuracy)} % (一/不 counted: ${pctOf(v.yiBu.accuracy)} %)`);
  if (proseShipped.plain.ok < proseFirst.plain.ok) throw new Error("the shipped tables do worse on the prose fixture than the first recipe");
  if (proseShipped.plain.accuracy < RECIPE.proseFloor) throw new Error(`the shipped tables get only ${pctOf(proseShipped.plain.accuracy)} % of the prose fixture right`);
  if (recipe.rows.length > RECIPE.maxWordRows) throw new Error(`${recipe.rows.length} word rows, more than ${RECIPE.maxWordRows}`);

  const inputs = [
    ...pinyinProDataFiles().map((f) => [`pinyin-pro ${packageVersion("pinyin-pro")} dist/esm/data/${path.basename(f)}`, f]),
    [`@pinyin-pro/data ${packageVersion("@pinyin-pro/data")} json/complete.json`, COMPLETE_JSON],
    ["Unihan 15.0.0 excerpt data/unihan/Unihan_Readings-excerpt.txt", UNIHAN_EXCERPT],
    ...[...OPENCC_FILES, OPENCC_BUILD].map((f) => [`opencc-js ${packageVersion("opencc-js")} ${path.relative(path.join(HERE, "node_modules", "opencc-js"), f)}`, f]),
    ["CPP dev data/cpp-dev/dev.sent", path.join(CPP_DIR, "dev.sent")],
    ["CPP dev data/cpp-dev/dev.lb", path.join(CPP_DIR, "dev.lb")],
    ["prose fixture tests/tables/prose.txt", PROSE_FIXTURE],
  ].map(([name, file]) => ({ name, hash: sha256(file) }));

  // loaded here, after the long cross-validation, so the report's layout can be worked on meanwhile
  const { writeReport } = await import("./lib/report.mjs");
  writeReport(path.join(HERE, "REPORT.md"), {
    tables, bytes, inputs, stats, unspellable, looseCv, charSource, steps, grid, grids, chosen, finalCv, recipe, proseFirst, proseShipped, proseVariants, K, tolerance: RECIPE.tolerance,
    baseline: RECIPE.baseline, previous: RECIPE.previous, everydayStrong: RECIPE.everydayStrong, everydayCommon: RECIPE.everydayCommon,
    pinluGuard: RECIPE.pinluGuard, pinluStrong: RECIPE.pinluStrong, holderFreq: RECIPE.holderFreq, edgeFreq: RECIPE.edgeFreq, plainEdgeFreq: RECIPE.plainEdgeFreq,
  });
  for (const [name, b] of Object.entries(bytes)) console.log(`${name}.txt: ${tables[name].length} items, ${b.length} bytes`);
}

main().catch((e) => {
  console.error(`tablegen: ${e.message}`);
  process.exit(1);
});
