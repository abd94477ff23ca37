// Defaults chosen on held-out parts of the training sentences.
import { Converter } from "../lib/engine.mjs";
import { countLabel, majority, refusedBy } from "../lib/tally.mjs";

export const name = "heldOutDefaults";
export const params = { innerFolds: 3, innerMargin: 2, innerStride: 5 };
export const description =
  "The sentences are split into `innerFolds` parts (runs of `innerStride` sentences); the rest of the recipe, learned " +
  "from the other parts, converts each part, and the labels of the hanzi it leaves to their single-character reading " +
  "(no word or context row covers them) are counted. Where another reading beats the recipe's default there by at " +
  "least `innerMargin` sentences, it becomes the default (unless a default guard refuses it), and the rest of the " +
  "recipe is learned again with it: the context rows then keep the old reading where the sentences show it (茜草 " +
  "qiàn, names 茜 xī).";

// The rule runs the rules after it itself (ctx.rest) and returns the finished recipe.
export function apply(state, opt, { lexicon, rest }) {
  const run = (sentences, heldOut = null) => rest({ ...state, sentences, heldOut });
  const sentences = state.sentences;
  const first = run(sentences);
  const counts = new Map();
  const partOf = (s) => Math.floor(s.index / opt.innerStride) % opt.innerFolds;
  for (let j = 0; j < opt.innerFolds; j++) {
    const r = run(sentences.filter((s) => partOf(s) !== j));
    const conv = new Converter(r.rows, r.chars);
    for (const s of sentences) {
      if (partOf(s) !== j || !s.run) continue;
      const who = [];
      conv.convert(s.run, who);
      if (who[s.pos] === -1) countLabel(counts, s.target, s.label);
    }
  }
  const chosen = new Map(),
    heldRefused = [];
  for (const ch of [...counts.keys()].sort()) {
    const m = counts.get(ch),
      now = first.chars.get(ch);
    const { best, n } = majority(m, now);
    if (best === now || n - (m.get(now) || 0) < opt.innerMargin) continue;
    const why = refusedBy(state, opt, lexicon, ch, now, best, n);
    if (why) heldRefused.push({ ch, now, to: best, support: n, heldOut: true, why });
    else chosen.set(ch, best);
  }
  const result = run(sentences, chosen);
  // the refusals on held-out parts that the last run did not make itself
  const extra = heldRefused.filter((h) => !result.refused.some((f) => f.why === h.why && f.ch === h.ch));
  return { ...result, refused: [...result.refused, ...extra], finished: true };
}
