// Small made-up sources for the rule tests.
import { buildRecipe, applyRules } from "../../lib/recipe.mjs";
import { Converter } from "../../lib/engine.mjs";

export { applyRules };
export const entry = (word, reading, freq = 1e-9, curated = false) => ({
  word,
  syls: reading.split(" "),
  freq,
  curated,
});
export const sentence = (index, run, pos, label) => ({ index, text: run, run, pos, target: run[pos], label });
export const charsOf = (readings) => new Map(Object.entries(readings));
export const counts = (pairs) => new Map(Object.entries(pairs));

// The recipe with just these rules (and the two every recipe has).
export function build(rules, { sentences = [], chars, entries = [], lexicon = {}, set = {} }) {
  return buildRecipe(sentences, chars, entries, { rules, ...set }, lexicon);
}

// How the recipe's tables read a run of hanzi.
export const read = (r, run) => new Converter(r.rows, r.chars).convert(run).join(" ");
export const words = (rows) => rows.map((x) => x.word);
