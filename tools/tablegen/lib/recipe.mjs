// The recipe: the rules of rules/, in the order they apply. A recipe names the rules it uses
// ({ rules: [names], ...settings }); every rule's parameters take their defaults unless the
// recipe sets them. Each rule takes the state the rules before it left and returns the next:
//   sentences  the annotated sentences it learns from
//   entries    the dictionary entries; chars: hanzi -> single-character reading
//   words      the dictionary words (and shield and phrase rows) in order
//   contextRows, rowYields, rowGuards: the context rows and what placeRows does with them
//   rows       the word rows in order, once placeRows has run
// plus what the report shows (defaults, everyday, shadows, complements, refused ...).
import * as neutralHeads from "../rules/neutralHeads.mjs";
import * as everydayDefaults from "../rules/everydayDefaults.mjs";
import * as frequentHanzi from "../rules/frequentHanzi.mjs";
import * as usualReadings from "../rules/usualReadings.mjs";
import * as strongEvidence from "../rules/strongEvidence.mjs";
import * as agreeGuard from "../rules/agreeGuard.mjs";
import * as pinluGuard from "../rules/pinluGuard.mjs";
import * as heldOutDefaults from "../rules/heldOutDefaults.mjs";
import * as dictionaryWords from "../rules/dictionaryWords.mjs";
import * as learnDefaults from "../rules/learnDefaults.mjs";
import * as dropContraryWords from "../rules/dropContraryWords.mjs";
import * as complementWords from "../rules/complementWords.mjs";
import * as adverbWords from "../rules/adverbWords.mjs";
import * as shadowWords from "../rules/shadowWords.mjs";
import * as shieldWords from "../rules/shieldWords.mjs";
import * as particleShields from "../rules/particleShields.mjs";
import * as frames from "../rules/frames.mjs";
import * as phraseRows from "../rules/phraseRows.mjs";
import * as learnWordFixes from "../rules/learnWordFixes.mjs";
import * as learnContextRows from "../rules/learnContextRows.mjs";
import * as sameHanzi from "../rules/sameHanzi.mjs";
import * as curatedRows from "../rules/curatedRows.mjs";
import * as plainEdgeWords from "../rules/plainEdgeWords.mjs";
import * as edgeWords from "../rules/edgeWords.mjs";
import * as holderWords from "../rules/holderWords.mjs";
import * as guardWords from "../rules/guardWords.mjs";
import * as placeRows from "../rules/placeRows.mjs";
import * as traditionalRows from "../rules/traditionalRows.mjs";

// Readings first (everyday defaults, and the guards a learned default must pass), then the
// word rows: dictionary words, defaults learned from the sentences, words left out or added,
// frame and phrase rows, context rows and the words they yield to or that go before them;
// traditional spellings last. dictionaryWords and placeRows are in every recipe.
export const RULES = [
  neutralHeads,
  everydayDefaults,
  frequentHanzi,
  usualReadings,
  strongEvidence,
  agreeGuard,
  pinluGuard,
  heldOutDefaults,
  dictionaryWords,
  learnDefaults,
  dropContraryWords,
  complementWords,
  adverbWords,
  shadowWords,
  shieldWords,
  particleShields,
  frames,
  phraseRows,
  learnWordFixes,
  learnContextRows,
  sameHanzi,
  curatedRows,
  plainEdgeWords,
  edgeWords,
  holderWords,
  guardWords,
  placeRows,
  traditionalRows,
];
export const RULE = new Map(RULES.map((r) => [r.name, r]));

// Every rule's parameters with their defaults.
export const DEFAULTS = Object.assign({}, ...RULES.map((r) => r.params));

// Checks a recipe's rule names and settings; returns it with every setting filled in.
export function settle(recipe) {
  for (const n of recipe.rules) if (!RULE.has(n)) throw new Error(`no rule named "${n}"`);
  for (const k of Object.keys(recipe))
    if (k !== "rules" && !(k in DEFAULTS)) throw new Error(`no rule has a parameter "${k}"`);
  return { ...DEFAULTS, ...recipe };
}

function startState(sentences, chars, entries) {
  return {
    sentences,
    entries,
    chars,
    words: [],
    contextRows: [],
    rows: [],
    rowYields: new Map(),
    rowGuards: [],
    defaultGuards: [],
    everydayTo: new Map(),
    frequent: new Set(),
    usual: null,
    heldOut: null,
    frames: [],
    neutralHeads: [],
    everyday: [],
    defaults: [],
    refused: [],
    complements: [],
    shadows: new Set(),
    phrases: [],
    fixes: [],
    curatedRows: [],
    guards: [],
    yielded: [],
  };
}

// The recipe on some annotated sentences: { chars, rows, contextRows, words, defaults, ... }.
export function buildRecipe(sentences, baseChars, entries, recipe, lexicon = {}) {
  const opt = settle(recipe);
  const on = new Set(recipe.rules);
  const rules = RULES.filter((r) => r.always || on.has(r.name));
  // a rule may run the rules after it itself (heldOutDefaults); it then returns a finished state
  const run = (from, state) => {
    for (let i = from; i < rules.length && !state.finished; i++) {
      state = rules[i].apply(state, opt, { lexicon, rest: (s) => run(i + 1, s) });
    }
    return state;
  };
  const s = run(0, startState(sentences, baseChars, entries));
  const refusedBy = (why) => s.refused.filter((x) => x.why === why);
  return { ...s, strongRefused: refusedBy("strongEvidence"), agreeRefused: refusedBy("agreeGuard") };
}

// Applies exactly the rules named (in the recipe's order) to a state: the parts of `state` given
// over an empty one. For looking at a few rules on made-up rows.
export function applyRules(names, state, settings = {}, lexicon = {}) {
  const opt = settle({ rules: names, ...settings });
  let s = { ...startState([], new Map(), []), ...state };
  for (const rule of RULES.filter((r) => names.includes(r.name))) s = rule.apply(s, opt, { lexicon, rest: (x) => x });
  return s;
}
