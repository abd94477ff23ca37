// Single-character readings learned from the annotated sentences.
import { Converter } from "../lib/engine.mjs";
import { selectWords } from "../lib/base.mjs";
import { countLabel, majority, refusedBy } from "../lib/tally.mjs";

export const name = "learnDefaults";
export const params = { defaultSupport: 1, defaultPurity: 0.5, coveredWeight: 0.3 };
export const description =
  "A hanzi's single-character reading becomes the majority label of the annotated sentences in which no word row " +
  "covers it, with at least `defaultSupport` sentences and a share of at least `defaultPurity` behind it; sentences " +
  "where a word row decided the hanzi count with weight `coveredWeight`. The default guards before it in the recipe " +
  "(frequentHanzi, strongEvidence, agreeGuard, pinluGuard) may refuse a change, and defaults chosen on held-out parts " +
  "(heldOutDefaults) replace the learned ones. The dictionary words are then selected again against the new readings.";

// Returns a new Map of single-character readings and the list of changes. `refuses(ch, now, to,
// support)` may veto a change.
export function learnDefaults(sentences, chars, converter, opt, refuses = () => false) {
  const perChar = new Map(),
    perCharCovered = new Map();
  for (const s of sentences) {
    if (!s.run) continue;
    const who = [];
    converter.convert(s.run, who);
    // sentences where a word row decided the hanzi count only for hanzi never left to itself
    countLabel(who[s.pos] === -1 ? perChar : perCharCovered, s.target, s.label);
  }
  for (const [ch, m] of perCharCovered) {
    if (!opt.coveredWeight) break;
    for (const [l, n] of m) countLabel(perChar, ch, l, n * opt.coveredWeight);
  }
  const out = new Map(chars),
    changes = [];
  for (const ch of [...perChar.keys()].sort()) {
    const { best, n, total } = majority(perChar.get(ch), chars.get(ch));
    if (
      n >= opt.defaultSupport &&
      n / total >= opt.defaultPurity &&
      best !== chars.get(ch) &&
      !refuses(ch, chars.get(ch), best, n)
    ) {
      out.set(ch, best);
      changes.push({ ch, from: chars.get(ch), to: best, support: n, total });
    }
  }
  return { chars: out, changes };
}

export function apply(state, opt, { lexicon }) {
  const refused = [];
  const refuses = (ch, now, to, support) => {
    const why = refusedBy(state, opt, lexicon, ch, now, to, support);
    if (why) refused.push({ ch, now, to, support, why });
    return why;
  };
  const r = learnDefaults(state.sentences, state.chars, new Converter(state.words, state.chars), opt, refuses);
  const chars = r.chars;
  let changes = r.changes;
  for (const [ch, to] of state.heldOut || []) {
    if (chars.get(ch) === to) continue;
    changes = changes.filter((c) => c.ch !== ch);
    if (to !== state.chars.get(ch)) changes.push({ ch, from: state.chars.get(ch), to, heldOut: true });
    chars.set(ch, to);
  }
  const words = selectWords(state.entries, chars, opt.wordOrder, opt.minWordFreq);
  return { ...state, chars, words, defaults: changes, refused: [...state.refused, ...refused] };
}
