// Context rows: runs of hanzi around an annotated polyphone, read with its majority label.
import { Converter } from "../lib/engine.mjs";
import { majority } from "../lib/tally.mjs";

export const name = "learnContextRows";
export const params = {
  maxN: 4,
  maxSide: 3,
  support: 1,
  purity: 0.6,
  onlyFixing: true,
  keepSupport: 2,
  keepNeutral: "pinlu",
  order: "reliability",
};
export const description =
  "Runs of hanzi around an annotated polyphone (up to `maxN` hanzi, up to `maxSide` on either side) become rows, read " +
  "with the polyphone's majority label (at least `support` sentences, a share of at least `purity`) and the other " +
  "syllables as the rows before them give them. They stand before the dictionary words, most reliable first (Wilson " +
  "lower bound of the label's share), so they decide the stretch they cover. Rows that fix no sentence are dropped, " +
  "except confirming rows: at least `keepSupport` sentences and none against them; they keep a stretch from a less " +
  "reliable row. Where a word row reads the polyphone in the neutral tone (or 一/不 with their tone change) and the " +
  'label differs only in the tone, the word\'s reading is what the row learns (`keepNeutral`; with "pinlu" only where ' +
  "kHanyuPinlu counts that neutral reading for the hanzi: 看着 zhe stays, 枇杷 pí pá is learned).";

// True where a word's syllable must stand against a label: the word source reads the hanzi in
// the neutral tone (or, for 一 and 不, with their tone change) and the label differs from it only
// in the tone. A label with other letters (还 hai2 where the word has huan2) is a different
// syllable and may replace it.
export function keepsWordTone(hanzi, wordSyl, label) {
  if (wordSyl.slice(0, -1) !== label.slice(0, -1)) return false;
  return wordSyl.endsWith("5") || hanzi === "一" || hanzi === "不";
}

// Wilson lower bound of a proportion (z = 1.645): how sure we are that a row is right.
function lowerBound(k, n) {
  const z = 1.645,
    p = k / n,
    d = 1 + (z * z) / n;
  return (p + (z * z) / (2 * n) - z * Math.sqrt((p * (1 - p)) / n + (z * z) / (4 * n * n))) / d;
}

// The context rows in priority order: [{ word, syls, at, support, total, fixes, score }].
export function learnContextRows(sentences, converter, opt, lexicon = {}) {
  const stats = new Map();
  for (const s of sentences) {
    if (!s.run) continue;
    const who = [];
    const base = converter.convert(s.run, who);
    const r = s.run,
      p = s.pos;
    // Where a word row reads the hanzi in the neutral tone (or 一/不 with their tone change) and
    // the label only changes the tone, the word source's reading stands.
    // With keepNeutral "pinlu", a neutral tone stands only where kHanyuPinlu counts it for the
    // hanzi (枇杷 pí pa: kHanyuPinlu has no count for 杷, the sentences read pí pá).
    const keep =
      opt.keepNeutral &&
      who[p] >= 0 &&
      keepsWordTone(r[p], base[p], s.label) &&
      !(opt.keepNeutral === "pinlu" && base[p].endsWith("5") && !lexicon.pinlu?.get(r[p])?.get(base[p]));
    const label = keep ? base[p] : s.label;
    for (let a = 0; a <= opt.maxSide; a++) {
      for (let b = 0; b <= opt.maxSide; b++) {
        const len = a + b + 1;
        if (len < 2 || len > opt.maxN || p - a < 0 || p + b >= r.length) continue;
        const g = r.slice(p - a, p + b + 1);
        if (!stats.has(g)) stats.set(g, { decisions: new Map(), others: new Map(), fixes: new Map() });
        const st = stats.get(g);
        const d = a + ":" + label;
        st.decisions.set(d, (st.decisions.get(d) || 0) + 1);
        if (base[p] !== label) st.fixes.set(d, (st.fixes.get(d) || 0) + 1);
        const v = base.slice(p - a, p + b + 1);
        v[a] = label;
        const vk = d + "|" + v.join(" ");
        st.others.set(vk, (st.others.get(vk) || 0) + 1);
      }
    }
  }
  const rows = [];
  for (const [g, st] of stats) {
    const { best, n, total } = majority(st.decisions);
    if (n < opt.support || n / total < opt.purity) continue;
    const fixes = st.fixes.get(best) || 0;
    if (opt.onlyFixing && fixes === 0 && !(opt.keepSupport && n >= opt.keepSupport && n === total)) continue;
    const vecs = new Map([...st.others].filter(([k]) => k.startsWith(best + "|")));
    const syls = majority(vecs).best.split("|")[1].split(" ");
    rows.push({ word: g, syls, support: n, total, fixes, score: lowerBound(n, total), at: Number(best.split(":")[0]) });
  }
  const byCode = (a, b) => (a.word < b.word ? -1 : a.word > b.word ? 1 : 0);
  if (opt.order === "reliability")
    rows.sort((a, b) => b.score - a.score || b.word.length - a.word.length || byCode(a, b));
  else if (opt.order === "length")
    rows.sort((a, b) => b.word.length - a.word.length || b.score - a.score || byCode(a, b));
  else if (opt.order === "purity")
    rows.sort(
      (a, b) =>
        b.support / b.total - a.support / a.total ||
        b.support - a.support ||
        b.word.length - a.word.length ||
        byCode(a, b),
    );
  return rows;
}

export function apply(state, opt, { lexicon }) {
  return {
    ...state,
    contextRows: learnContextRows(state.sentences, new Converter(state.words, state.chars), opt, lexicon),
  };
}
