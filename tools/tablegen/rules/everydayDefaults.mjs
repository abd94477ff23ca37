// Everyday defaults: the reading kHanyuPinlu counts most, where the word sources do not disagree.
import { majority } from "../lib/tally.mjs";

export const name = "everydayDefaults";
export const params = { everydayShare: 0.5, everydayTie: 1.5 };
export const description =
  "A hanzi's single-character reading becomes the reading that Unihan's kHanyuPinlu (a frequency dictionary of modern " +
  "Chinese) counts most often, where that reading holds at least `everydayShare` of the hanzi's count and, for a " +
  "reading with a tone, the phrases of the word sources do not disagree: where the hanzi stands free in them (no " +
  "two-hanzi word with a neighbour), the current reading has no more of their frequency than that one (只 zhǐ), or less " +
  "than `everydayTie` times as much while kHanyuPinlu counts both readings (干 gàn, a near tie the everyday counts " +
  "decide). A neutral reading is taken only as the hanzi's own use as a particle or erhua suffix (得 de, 地 de, 啦 la, " +
  "儿 r), not as a word's unstressed syllable (子 zi in 孩子).";

// A neutral reading that is a hanzi's own use as a particle or suffix: kHanyuPinlu writes it as
// the erhua suffix, or pinyin-pro lists it for the hanzi and the dictionary words that hold the
// hanzi read it so in less than half of their frequency.
export function particleReading(lexicon, ch, key) {
  if (!key.endsWith("5")) return false;
  if (lexicon.pinluSuffix?.get(ch)?.has(key)) return true;
  if (!lexicon.listed?.get(ch)?.has(key)) return false;
  let all = 0,
    neutral = 0;
  for (const [k, f] of lexicon.usage?.get(ch) || []) {
    all += f;
    if (k === key) neutral += f;
  }
  return !(all > 0 && neutral / all >= 0.5);
}

// Cross-validation builds the recipe on the same readings many times over.
const memo = new WeakMap();

// Returns the new Map of single-character readings and the changes.
export function everydayChars(baseChars, lexicon, opt) {
  const memoKey = `${opt.everydayShare}:${opt.everydayTie}`;
  if (memo.get(baseChars)?.has(memoKey)) return memo.get(baseChars).get(memoKey);
  const out = new Map(baseChars),
    changes = [];
  for (const [ch, counts] of [...(lexicon.pinlu || new Map())].sort((a, b) => (a[0] < b[0] ? -1 : 1))) {
    if (!baseChars.has(ch)) continue;
    const { best, n, total } = majority(counts, baseChars.get(ch));
    const now = baseChars.get(ch);
    if (best === now || n / total < opt.everydayShare) continue;
    if (best.endsWith("5")) {
      if (!particleReading(lexicon, ch, best)) continue;
    } else {
      const free = lexicon.freeUsage?.get(ch) || new Map();
      const a = free.get(now) || 0,
        b = free.get(best) || 0;
      if (a > b && !(a < opt.everydayTie * b && (counts.get(now) || 0) > 0)) continue;
    }
    out.set(ch, best);
    changes.push({ ch, from: now, to: best, pinlu: n, total });
  }
  const result = { chars: out, changes };
  if (!memo.has(baseChars)) memo.set(baseChars, new Map());
  memo.get(baseChars).set(memoKey, result);
  return result;
}

export function apply(state, opt, { lexicon }) {
  const { chars, changes } = everydayChars(state.chars, lexicon, opt);
  return { ...state, chars, everyday: changes, everydayTo: new Map(changes.map((c) => [c.ch, c.to])) };
}
