// k-fold cross-validation of a recipe on the annotated sentences.
import { buildRecipe, RECIPE } from "./recipe.mjs";
import { buildTables, storedBytes } from "./store.mjs";
import { Converter } from "./engine.mjs";
import { score } from "./cpp.mjs";

export const K = 5;

// The settings generate.mjs ended up choosing last time, for trying one change at a time
// (try.mjs); generate.mjs itself chooses them again on every run.
export const SHIPPED = {
  ...RECIPE.base, defaultPurity: 0.5, support: 1, purity: 1, keepSupport: 2, guard: "usage",
  dropRare: 1e-11, shieldFreq: 1e-9, sameHanzi: true, innerFolds: 3, phrases: true,
  everyday: true, guardFreq: RECIPE.guardFreq, pinluGuard: RECIPE.pinluGuard, pinluStrong: RECIPE.pinluStrong,
  shadowPhrases: RECIPE.shadowPhrases, shadowFreq: RECIPE.shadowFreq, traditional: true,
  everydayStrong: RECIPE.everydayStrong, everydayCommon: RECIPE.everydayCommon, complementWords: true, frames: true,
  keepNeutral: "pinlu", agreeGuard: true, holderFreq: RECIPE.holderFreq,
  edgeFreq: RECIPE.edgeFreq, plainEdgeFreq: RECIPE.plainEdgeFreq, plainEdgeAny: true, curatedRows: true,
  particleShields: true, adverbWords: true, neutralHeads: true,
};

export function totalBytes(r) {
  const b = storedBytes(buildTables(r.chars, r.rows, { check: false }));
  return Object.values(b).reduce((n, x) => n + x.length, 0);
}

// Sentence i belongs to fold i mod K; rows are mined from the other folds only. Returns
// accuracies, mean row count and bytes, and the held-out errors.
export function crossValidate(cpp, chars, entries, lexicon, opt) {
  let ok = 0, okTl = 0, rows = 0, bytes = 0;
  const errors = [];
  for (let f = 0; f < K; f++) {
    const train = cpp.filter((s) => s.index % K !== f), test = cpp.filter((s) => s.index % K === f);
    const r = buildRecipe(train, chars, entries, opt, lexicon);
    const sc = score(new Converter(r.rows, r.chars), test);
    ok += sc.toned * sc.n; okTl += sc.toneless * sc.n;
    rows += r.rows.length;
    bytes += totalBytes(r);
    errors.push(...sc.errors);
  }
  return { toned: ok / cpp.length, toneless: okTl / cpp.length, rows: Math.round(rows / K), bytes: Math.round(bytes / K), errors };
}
