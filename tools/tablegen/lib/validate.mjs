// k-fold cross-validation of a recipe on the annotated sentences, and the recipe shipped last.
import fs from "node:fs";
import path from "node:path";
import { buildRecipe } from "./recipe.mjs";
import { buildTables, storedBytes } from "./store.mjs";
import { Converter } from "./engine.mjs";
import { score } from "./cpp.mjs";
import { HERE } from "./sources.mjs";

export const K = 5;

// The recipe generate.mjs shipped last, every setting filled in (it writes the file on every run
// and chooses the settings again), for trying one change at a time (try.mjs).
export const SHIPPED_FILE = path.join(HERE, "shipped-recipe.json");
export function shippedRecipe() {
  return JSON.parse(fs.readFileSync(SHIPPED_FILE, "utf8"));
}

export function totalBytes(r) {
  const b = storedBytes(buildTables(r.chars, r.rows, { check: false }));
  return Object.values(b).reduce((n, x) => n + x.length, 0);
}

// Sentence i belongs to fold i mod K; rows are mined from the other folds only. Returns
// accuracies, mean row count and bytes, and the held-out errors.
export function crossValidate(cpp, chars, entries, lexicon, recipe) {
  let ok = 0,
    okTl = 0,
    rows = 0,
    bytes = 0;
  const errors = [];
  for (let f = 0; f < K; f++) {
    const train = cpp.filter((s) => s.index % K !== f),
      test = cpp.filter((s) => s.index % K === f);
    const r = buildRecipe(train, chars, entries, recipe, lexicon);
    const sc = score(new Converter(r.rows, r.chars), test);
    ok += sc.toned * sc.n;
    okTl += sc.toneless * sc.n;
    rows += r.rows.length;
    bytes += totalBytes(r);
    errors.push(...sc.errors);
  }
  return {
    toned: ok / cpp.length,
    toneless: okTl / cpp.length,
    rows: Math.round(rows / K),
    bytes: Math.round(bytes / K),
    errors,
  };
}
