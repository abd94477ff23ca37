// What the generator learns from the annotated sentences, on top of the dictionary recipe.
//
// 1. Defaults: a hanzi's single-character reading becomes the majority label of the annotated
//    sentences in which no word row covers it (enough support and purity required). The
//    `keepFrequent` most frequent hanzi (as words of their own in complete.json) keep their
//    curated default: the sentences are encyclopedia text, where a frequent hanzi standing
//    alone is mostly part of a name or a term, while in ordinary text it is the everyday word
//    the curated default describes (为 wèi, 只 zhī, 藏 cáng). With `guard: "usage"` such a hanzi
//    still takes the learned default where ordinary usage prefers it too: the complete.json
//    frequencies of the words holding the hanzi, per reading, its own frequency counted for the
//    curated reading (量 liàng, 供 gōng change; 为, 只, 藏 keep theirs).
// 1b. Rare complete.json words (frequency below `dropRare`) that read an annotated polyphone
//    against a clear majority of its labels (support >= `dropSupport`, purity >= `dropPurity`;
//    another full tone or other letters, never a neutral tone) are left out.
// 1c. Shield words (`shieldFreq`): dictionary words read as their characters, kept where they
//    overlap a rarer word row, so that row cannot take a stretch across their boundary.
// 2. Context rows: runs of hanzi around an annotated polyphone (up to `maxN` hanzi, any split
//    between left and right context), read with the polyphone's majority label and the other
//    syllables as the tables without context rows give them. They stand before the dictionary
//    words, most reliable first, so they decide the stretch they cover (a row that would cut a
//    word at its edge stands just after it: edge words, withGuardWords). Rows that fix no
//    sentence are dropped, except confirming rows: support >= `keepSupport` and no sentence
//    against them; they keep a stretch from a less reliable row. Where a word row reads the
//    polyphone in the neutral tone (or 一/不 with their tone change) and the label differs only
//    in the tone, the word's reading is what the row learns. With `sameHanzi`, a hanzi of the row
//    that repeats the labelled one reads as it (奄奄 yǎn yǎn), unless either is a neutral tone.
// 3. Held-out defaults (`innerFolds`): see withHeldOutDefaults below.
// 4. Phrase rows (`phrases`): how the word sources' phrases read a hanzi that no two-hanzi word
//    holds (玩得很 de, 静静地 de); see phraseRows below.
// 5. Everyday counterweights to the sentences and the word sources: guard, holder and edge words
//    (withGuardWords), curated rows, shadow and complement words, frames (frames.mjs), particle
//    shields (addShieldWords) and neutral heads (neutralHeadWords).
import { Converter } from "./engine.mjs";
import { selectWords } from "./base.mjs";
import { frameCandidates, checkFrameRows } from "./frames.mjs";

// The recipe's settings. `base` is the full recipe; `grid` the context-row thresholds tried by
// cross-validation; `tolerance` how far below the best k-fold accuracy the chosen thresholds may
// lie (the highest support and purity within it win); `proseFloor` the share of the prose
// fixture the shipped tables must get right.
export const RECIPE = {
  base: {
    defaults: true, defaultSupport: 1, defaultPurity: 0.5, coveredWeight: 0.3, keepFrequent: 500,
    context: true, maxN: 4, maxSide: 3, support: 1, purity: 0.6, onlyFixing: true, keepSupport: 2,
    keepNeutral: true, order: "reliability", wordOrder: "length", wordFixes: false, fixSupport: 1, fixPurity: 0.6,
    guard: "frequent", dropRare: 0, dropSupport: 5, dropPurity: 0.9, shieldFreq: 0,
    sameHanzi: false, innerFolds: 0, innerMargin: 2, innerStride: 5,
    phrases: false, phraseSupport: 3, phrasePurity: 0.9, phraseShieldFreq: 1e-9,
    everyday: false, everydayShare: 0.5, everydayTie: 1.5, pinluGuard: 0, pinluStrong: Infinity, everydayStrong: 0, everydayCommon: 1000,
    frames: false, frameShare: 0.5, complementWords: false, complementFloor: 3e-12,
    guardFreq: 0, guardSupport: 2, shadowPhrases: 0, shadowShare: 0.9, shadowFreq: 0, shadowCommon: 10000, traditional: false, traditionalFreq: 1e-11,
    agreeGuard: false, holderFreq: 0, edgeFreq: 0,
    neutralHeads: false, curatedRows: false, plainEdgeFreq: 0, plainEdgeAny: false, particleShields: false, adverbWords: false,
  },
  grid: { support: [1, 2, 3], purity: [0.6, 0.75, 1.0], defaultPurity: [0.4, 0.5, 0.6, 0.7, 0.8], keepSupport: [0, 2, 3, 5], dropRare: [0, 1e-11, 1e-10], shieldFreq: [0, 1e-9, 1e-10], innerFolds: [0, 3, 4, 5] },
  tolerance: 0.0005,
  // fixed by single comparisons with try.mjs (cross-validated), see REPORT.md
  guardFreq: 1e-9, pinluGuard: 0.5, pinluStrong: 3, shadowPhrases: 3, shadowFreq: 1e-9, holderFreq: 1e-9,
  edgeFreq: 1e-9, plainEdgeFreq: 1e-10,
  // strong evidence against an everyday default: at least this many annotated sentences, for an
  // everyday reading kHanyuPinlu counts at least everydayCommon times (set by hand, see REPORT.md)
  everydayStrong: 10, everydayCommon: 1000,
  proseFloor: 0.99,
  // the tables before everyday evidence, guard and shadow words and traditional rows
  baseline: { wordRows: 52062, bytes: 3027455 },
  // the tables before the frames for the frequent polyphones
  previous: { wordRows: 61710, bytes: 3536337 },
  maxWordRows: 62474, // 1.2 times the word rows before everyday evidence and traditional rows
};
export const DEFAULT_OPTIONS = RECIPE.base;

// The most frequent key; a tie goes to `prefer` if it is among the tied, else to the smallest key.
function majority(counts, prefer) {
  let best = null, bestN = 0, total = 0;
  for (const [k, n] of counts) {
    total += n;
    if (n > bestN || (n === bestN && (k === prefer || (best !== prefer && k < best)))) { best = k; bestN = n; }
  }
  return { best, n: bestN, total };
}

// Step 1. Returns a new Map of single-character readings and the list of changes.
export function learnDefaults(sentences, chars, converter, opt, frequent, usual = null, refuses = () => false) {
  const perChar = new Map(), perCharCovered = new Map();
  for (const s of sentences) {
    if (!s.run) continue;
    const who = [];
    converter.convert(s.run, who);
    // sentences where a word row decided the hanzi count only for hanzi never left to itself
    const table = who[s.pos] === -1 ? perChar : perCharCovered;
    if (!table.has(s.target)) table.set(s.target, new Map());
    const m = table.get(s.target);
    m.set(s.label, (m.get(s.label) || 0) + 1);
  }
  // covered sentences count with weight coveredWeight
  for (const [ch, m] of perCharCovered) {
    if (!opt.coveredWeight) break;
    if (!perChar.has(ch)) perChar.set(ch, new Map());
    const u = perChar.get(ch);
    for (const [l, n] of m) u.set(l, (u.get(l) || 0) + n * opt.coveredWeight);
  }
  const out = new Map(chars), changes = [];
  for (const ch of [...perChar.keys()].sort()) {
    const { best, n, total } = majority(perChar.get(ch), chars.get(ch));
    if (n >= opt.defaultSupport && n / total >= opt.defaultPurity && best !== chars.get(ch) && !(frequent.has(ch) && !(usual && usual.get(ch) === best)) && !refuses(ch, chars.get(ch), best, n)) {
      out.set(ch, best);
      changes.push({ ch, from: chars.get(ch), to: best, support: n, total });
    }
  }
  return { chars: out, changes };
}

// The reading of each hanzi that ordinary usage prefers: the complete.json frequencies of the
// dictionary words holding the hanzi, summed per reading at its position, plus its frequency as a
// word of its own counted for its curated reading. Ties go to the curated reading.
export function usualReadings(baseChars, { usage = new Map(), ownFrequency = new Map() }) {
  const out = new Map();
  for (const [ch, curated] of baseChars) {
    const m = new Map(usage.get(ch) || []);
    m.set(curated, (m.get(curated) || 0) + (ownFrequency.get(ch) || 0));
    let best = curated, bestF = m.get(curated);
    for (const [k, f] of [...m].sort((a, b) => (a[0] < b[0] ? -1 : 1))) if (f > bestF) { best = k; bestF = f; }
    out.set(ch, best);
  }
  return out;
}

// Rare complete.json words that read an annotated polyphone against the clear majority of its
// labels (a syllable with other letters or another full tone) are left out.
export function dropContraryWords(sentences, words, chars, opt) {
  const per = new Map();
  for (const s of sentences) {
    if (!per.has(s.target)) per.set(s.target, new Map());
    const m = per.get(s.target);
    m.set(s.label, (m.get(s.label) || 0) + 1);
  }
  const clear = new Map();
  for (const [ch, m] of per) {
    const { best, n, total } = majority(m, chars.get(ch));
    if (n >= opt.dropSupport && n / total >= opt.dropPurity) clear.set(ch, { best, m });
  }
  return words.filter((w) => {
    if (w.curated || w.freq >= opt.dropRare) return true;
    for (let k = 0; k < w.word.length; k++) {
      const c = clear.get(w.word[k]);
      if (!c || w.syls[k] === c.best || w.syls[k].endsWith("5")) continue;
      if (opt.dropUnseen && c.m.has(w.syls[k])) continue;
      return false;
    }
    return true;
  });
}

// Dictionary words read exactly as their characters are not needed for their own reading, but
// they keep a rarer word row from taking a stretch across their boundary (严重传染: 重传 zhòng
// chuán must not read 传 zhuàn; 名单于: not 单于 chán yú). Such a word is added where it is at
// least `shieldFreq` frequent and overlaps, without containing it, a row that ranks below it
// (shorter, or as long and less frequent). With `particleShields`, a rarer one is added too where
// that row gives a full tone to a hanzi the word reads in the neutral tone: 默默地 before 地点
// (默默地点头), 悠闲地 before 闲地 xián dì, 围着 before 着火. Rows keep the dictionary order.
export function addShieldWords(entries, words, chars, opt) {
  const heads = new Map(), tails = new Map();
  const below = (r, w) => r.word.length < w.word.length || (r.word.length === w.word.length && r.freq < w.freq);
  const note = (m, k, r) => { if (!m.has(k)) m.set(k, []); m.get(k).push(r); };
  for (const r of words) for (let k = 1; k < r.word.length; k++) { note(heads, r.word.slice(0, k), r); note(tails, r.word.slice(-k), r); }
  const shields = [];
  for (const e of entries) {
    if (!e.syls.every((s, k) => s === chars.get(e.word[k]))) continue;
    const n = e.word.length;
    let hit = false;
    if (e.freq >= opt.shieldFreq) {
      for (let k = 1; k < n && !hit; k++) {
        hit = (heads.get(e.word.slice(-k)) || []).some((r) => below(r, e)) || (tails.get(e.word.slice(0, k)) || []).some((r) => below(r, e));
      }
    } else if (opt.particleShields) {
      // any frequency, where the row reads a shared hanzi with a full tone that the word reads in the neutral tone
      const full = (y, x) => y !== x && x.endsWith("5");
      for (let k = 1; k < n && !hit; k++) {
        hit = (heads.get(e.word.slice(-k)) || []).some((r) => below(r, e) && r.syls.slice(0, k).some((y, i) => full(y, e.syls[n - k + i]))) ||
          (tails.get(e.word.slice(0, k)) || []).some((r) => below(r, e) && r.syls.slice(-k).some((y, i) => full(y, e.syls[i])));
      }
    }
    if (hit) shields.push(e);
  }
  const all = [...words, ...shields];
  all.sort((a, b) => b.word.length - a.word.length || b.freq - a.freq || (b.curated - a.curated) || (a.word < b.word ? -1 : a.word > b.word ? 1 : 0));
  return all;
}

// Step 1d. Phrase rows: how a hanzi reads where no two-hanzi word holds it, learned from the
// phrases of the word sources (entries of 3+ hanzi: 玩得很开心, 跑得快, 静静地). At each position of
// such a phrase whose hanzi forms no two-hanzi dictionary word with either neighbour, the hanzi
// and one neighbour are counted as a pair with their readings (得很 de hěn, 说得 shuō de); so is
// the hanzi after a doubled hanzi (AA地). A pair, or a hanzi after doubled hanzi, becomes a row
// where it reads the hanzi against its default in at least `phraseSupport` phrases and with a
// share of at least `phrasePurity` of their complete.json frequency. The AA pattern is written out
// for every doubled dictionary word (慢慢地 màn màn de). The rows stand after every dictionary
// word (see placePhraseRows), so they only decide a hanzi no word takes. Dictionary words read as their characters are
// placed before them where they would take the hanzi a row decides (获得很多: not 得很), or, from
// frequency `phraseShieldFreq`, where they overlap a row at all (将为天气: not 为天), so a row
// cannot take a stretch across a word boundary. Pairs with 一 or 不 are left out: their tone
// changes stay inside the words that write them.
export function phraseRows(entries, words, chars, opt, frames = []) {
  const two = new Map(entries.filter((e) => e.word.length === 2).map((e) => [e.word, e]));
  const pairs = new Map(), after = new Map();
  const count = (map, key, reading, freq) => {
    if (!map.has(key)) map.set(key, new Map());
    const m = map.get(key);
    const c = m.get(reading) || { n: 0, f: 0 };
    m.set(reading, { n: c.n + 1, f: c.f + freq });
  };
  for (const e of entries) {
    const w = e.word;
    if (w.length < 3) continue;
    for (let k = 0; k < w.length; k++) {
      if ((k > 0 && two.has(w.slice(k - 1, k + 1))) || (k + 1 < w.length && two.has(w.slice(k, k + 2)))) continue;
      if (k > 0) count(pairs, w.slice(k - 1, k + 1) + ":1", e.syls.slice(k - 1, k + 1).join(" "), e.freq);
      if (k + 1 < w.length) count(pairs, w.slice(k, k + 2) + ":0", e.syls.slice(k, k + 2).join(" "), e.freq);
      if (k >= 2 && w[k - 1] === w[k - 2]) count(after, w[k], e.syls[k], e.freq);
    }
  }
  // the reading that holds most of the frequency, if enough phrases and share support it
  const pick = (m) => {
    let best = null, f = 0, total = 0;
    for (const [k, c] of [...m].sort((a, b) => (a[0] < b[0] ? -1 : 1))) { total += c.f; if (best === null || c.f > f) { best = k; f = c.f; } }
    const c = m.get(best);
    return c.n >= opt.phraseSupport && total > 0 && f / total >= opt.phrasePurity ? best : null;
  };
  const have = new Set(words.map((w) => w.word));
  const rows = [];
  const add = (word, syls, at, frame) => { if (!have.has(word)) { have.add(word); rows.push({ word, syls, at, freq: 0, curated: false, phrase: true, ...(frame ? { frame } : {}) }); } };
  // frame rows (frames.mjs) first: a pair of the phrases does not replace them
  for (const f of frames) add(f.word, f.syls, f.at, f.frame);
  for (const key of [...pairs.keys()].sort()) {
    const [g, a] = key.split(":");
    const best = pick(pairs.get(key));
    if (!best) continue;
    const syls = best.split(" ");
    // the tone changes of 一 and 不 stay inside the words that write them
    if (g.includes("一") || g.includes("不")) continue;
    if (syls[+a] !== chars.get(g[+a])) add(g, syls, +a);
  }
  for (const ch of [...after.keys()].sort()) {
    const best = pick(after.get(ch));
    if (!best || best === chars.get(ch)) continue;
    for (const [w, e] of [...two].sort((x, y) => (x[0] < y[0] ? -1 : 1))) if (w[0] === w[1]) add(w + ch, [...e.syls, best], 2);
  }
  // dictionary words read as their characters that overlap a phrase row go before the rows
  // (获得 before 得很, 天气 before 为天; never a word inside a row: not 慢慢 before 慢慢地)
  const heads = new Set(), tails = new Set(), inside = new Set(), decidedHeads = new Set(), decidedTails = new Set();
  for (const r of rows) {
    for (let k = 1; k < r.word.length; k++) { heads.add(r.word.slice(0, k)); tails.add(r.word.slice(-k)); }
    for (let k = 1; k < r.word.length; k++) { if (k > r.at) decidedHeads.add(r.word.slice(0, k)); if (r.word.length - k <= r.at) decidedTails.add(r.word.slice(-k)); }
    for (let i = 0; i < r.word.length; i++) for (let j = i + 2; j < r.word.length + (i > 0 ? 1 : 0); j++) inside.add(r.word.slice(i, j));
  }
  const shields = [];
  for (const e of entries) {
    if (have.has(e.word) || inside.has(e.word) || !e.syls.every((s, k) => s === chars.get(e.word[k]))) continue;
    let hit = false;
    for (let k = 1; k < e.word.length && !hit; k++) hit = decidedHeads.has(e.word.slice(-k)) || decidedTails.has(e.word.slice(0, k)) || (e.freq >= opt.phraseShieldFreq && (heads.has(e.word.slice(-k)) || tails.has(e.word.slice(0, k))));
    if (hit) { shields.push({ ...e, phraseShield: true }); have.add(e.word); }
  }
  shields.sort((a, b) => b.word.length - a.word.length || b.freq - a.freq || (a.word < b.word ? -1 : a.word > b.word ? 1 : 0));
  return [...shields, ...rows.map(({ at, ...r }) => r)];
}

// The phrase rows go after the dictionary words, except that a phrase row holding a whole
// earlier row with the same syllables (慢慢地 holds 慢慢, a shield word) goes just before the first
// such row: it only adds the hanzi that row leaves open.
export function placePhraseRows(words, phrases) {
  const index = new Map();
  words.forEach((w, i) => { if (!index.has(w.word)) index.set(w.word, i); });
  const before = new Map(), rest = [];
  for (const p of phrases) {
    let at = -1;
    for (let i = 0; p.phrase && i < p.word.length; i++) {
      for (let j = i + 2; j <= p.word.length; j++) {
        if (j - i === p.word.length) continue;
        const k = index.get(p.word.slice(i, j));
        if (k !== undefined && (at < 0 || k < at) && words[k].syls.every((x, m) => x === p.syls[i + m])) at = k;
      }
    }
    if (at < 0) rest.push(p);
    else { if (!before.has(at)) before.set(at, []); before.get(at).push(p); }
  }
  const out = [];
  words.forEach((w, i) => { if (before.has(i)) out.push(...before.get(i)); out.push(w); });
  return [...out, ...rest];
}

// Step 1b. Dictionary words that decide an annotated polyphone against its label in most of
// their annotated sentences get the majority label at that syllable. Returns the changed rows.
export function learnWordFixes(sentences, words, chars, opt) {
  const conv = new Converter(words, chars);
  const perRow = new Map();
  for (const s of sentences) {
    if (!s.run) continue;
    const who = [];
    conv.convert(s.run, who);
    const row = who[s.pos];
    if (row < 0) continue;
    // offset of the polyphone inside the word that took it
    const w = words[row].word;
    let a = -1;
    for (let k = Math.max(0, s.pos - w.length + 1); k <= s.pos; k++) {
      if (s.run.startsWith(w, k) && who.slice(k, k + w.length).every((x) => x === row)) { a = s.pos - k; break; }
    }
    if (a < 0) continue;
    const key = row + ":" + a;
    if (!perRow.has(key)) perRow.set(key, new Map());
    const m = perRow.get(key);
    m.set(s.label, (m.get(s.label) || 0) + 1);
  }
  const fixed = words.slice();
  const changes = [];
  for (const [key, counts] of perRow) {
    const [row, a] = key.split(":").map(Number);
    const { best, n, total } = majority(counts);
    if (best === fixed[row].syls[a] || n < opt.fixSupport || n / total < opt.fixPurity) continue;
    if (opt.keepNeutral && keepsWordTone(fixed[row].word[a], fixed[row].syls[a], best)) continue;
    const syls = fixed[row].syls.slice();
    syls[a] = best;
    fixed[row] = { ...fixed[row], syls };
    changes.push({ word: fixed[row].word, at: a, from: words[row].syls[a], to: best, support: n, total });
  }
  return { words: fixed, changes };
}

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
  const z = 1.645, p = k / n, d = 1 + (z * z) / n;
  return (p + (z * z) / (2 * n) - z * Math.sqrt((p * (1 - p)) / n + (z * z) / (4 * n * n))) / d;
}

// Step 2. Returns the context rows in priority order: [{ word, syls, support, total, fixes }].
export function learnContextRows(sentences, converter, opt, lexicon = {}) {
  const stats = new Map();
  for (const s of sentences) {
    if (!s.run) continue;
    const who = [];
    const base = converter.convert(s.run, who);
    const r = s.run, p = s.pos;
    // Where a word row reads the hanzi in the neutral tone (or 一/不 with their tone change) and
    // the label only changes the tone, the word source's reading stands.
    // With keepNeutral "pinlu", a neutral tone stands only where kHanyuPinlu counts it for the
    // hanzi (枇杷 pí pa: kHanyuPinlu has no count for 杷, the sentences read pí pá).
    const keep = opt.keepNeutral && who[p] >= 0 && keepsWordTone(r[p], base[p], s.label) &&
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
    // a repeated hanzi reads as the labelled one (奄奄 yǎn yǎn), unless a word gives it the neutral tone
    if (opt.sameHanzi) {
      const at = Number(best.split(":")[0]), lab = best.split(":")[1];
      for (let k = 0; k < g.length; k++) if (k !== at && g[k] === g[at] && !syls[k].endsWith("5") && !lab.endsWith("5")) syls[k] = lab;
    }
    rows.push({ word: g, syls, support: n, total, fixes, score: lowerBound(n, total), at: Number(best.split(":")[0]) });
  }
  const byCode = (a, b) => (a.word < b.word ? -1 : a.word > b.word ? 1 : 0);
  if (opt.order === "reliability") rows.sort((a, b) => b.score - a.score || b.word.length - a.word.length || byCode(a, b));
  else if (opt.order === "length") rows.sort((a, b) => b.word.length - a.word.length || b.score - a.score || byCode(a, b));
  else if (opt.order === "purity") rows.sort((a, b) => b.support / b.total - a.support / a.total || b.support - a.support || b.word.length - a.word.length || byCode(a, b));
  return rows;
}

// Everyday defaults (`everyday`): a hanzi's single-character reading becomes the reading that
// Unihan's kHanyuPinlu counts most often (a frequency dictionary of modern Chinese) where that
// reading holds at least `everydayShare` of the hanzi's count, and
//  - a reading with a tone: the phrases of the word sources do not disagree: where the hanzi
//    stands free in them (no two-hanzi word with a neighbour), the current reading has no more
//    of their frequency than that one (只 zhǐ, 长 zhǎng in 长出), or less than `everydayTie`
//    times as much while kHanyuPinlu counts both readings (a near tie the everyday counts decide:
//    干 gàn, where the phrases split between 干活 and 晒干 and kHanyuPinlu counts gàn three times
//    as often as gān);
//  - a neutral reading: kHanyuPinlu writes it as the erhua suffix (儿 r: 小鸡儿 er), or pinyin-pro
//    lists it for the hanzi and the dictionary words that hold the hanzi read it so in less than
//    half of their frequency, so the count is the hanzi's own use as a particle (得 de, 地 de,
//    啦 la), not a word's unstressed syllable (子 zi in 孩子).
const everydayMemo = new WeakMap();

// A neutral reading that is a hanzi's own use as a particle or suffix: kHanyuPinlu writes it as
// the erhua suffix, or pinyin-pro lists it for the hanzi and the dictionary words that hold the
// hanzi read it so in less than half of their frequency.
export function particleReading(lexicon, ch, key) {
  if (!key.endsWith("5")) return false;
  if (lexicon.pinluSuffix?.get(ch)?.has(key)) return true;
  if (!lexicon.listed?.get(ch)?.has(key)) return false;
  let all = 0, neutral = 0;
  for (const [k, f] of lexicon.usage?.get(ch) || []) { all += f; if (k === key) neutral += f; }
  return !(all > 0 && neutral / all >= 0.5);
}
export function everydayChars(baseChars, lexicon, opt) {
  const memoKey = `${opt.everydayShare}:${opt.everydayTie}`;
  const memo = everydayMemo.get(baseChars);
  if (memo && memo.has(memoKey)) return memo.get(memoKey);
  const out = new Map(baseChars), changes = [];
  for (const [ch, counts] of [...(lexicon.pinlu || new Map())].sort((a, b) => (a[0] < b[0] ? -1 : 1))) {
    if (!baseChars.has(ch)) continue;
    const { best, n, total } = majority(counts, baseChars.get(ch));
    const now = baseChars.get(ch);
    if (best === now || n / total < opt.everydayShare) continue;
    if (best.endsWith("5")) {
      if (!particleReading(lexicon, ch, best)) continue;
    } else {
      const free = lexicon.freeUsage?.get(ch) || new Map();
      const a = free.get(now) || 0, b = free.get(best) || 0;
      if (a > b && !(a < opt.everydayTie * b && (counts.get(now) || 0) > 0)) continue;
    }
    out.set(ch, best);
    changes.push({ ch, from: now, to: best, pinlu: n, total });
  }
  const result = { chars: out, changes };
  if (!everydayMemo.has(baseChars)) everydayMemo.set(baseChars, new Map());
  everydayMemo.get(baseChars).set(memoKey, result);
  everydayMemo.set(out, new Map([[memoKey, { chars: out, changes }]]));
  return result;
}

// Verb + 得 + complement (`complementWords`): complete.json lists hundreds of two-hanzi words
// "X得" read dé (喝得, 累得, 打得) that ordinary text writes as a verb or adjective with the
// complement particle de (喝得很多, 累得要死). Where kHanyuPinlu counts 得 mostly as that
// particle, such a word is left out (得 then takes its everyday default) if it is not curated and
// either complete.json gives it no use (its lowest frequency, `complementFloor`) or it is below
// `shadowFreq` and a phrase of the word sources reads "X得" + complement with de (打得火热).
// With `adverbWords` the same goes for two-hanzi words "X地" read dì that complete.json gives no
// use (劲地, 笑地, 闲地: ordinary text writes 使劲地, 有说有笑地, 悠闲地 with the adverbial de);
// the phrases do not decide for 地, where X地 dì is as often a real place word (满地, 平地).
export function complementWords(words, entries, lexicon, opt) {
  const particles = [["得", "de2", true], ...(opt.adverbWords ? [["地", "di4", false]] : [])];
  return particles.flatMap(([hz, full, phrases]) => particleWords(words, entries, lexicon, opt, hz, full, phrases));
}

function particleWords(words, entries, lexicon, opt, hz, full, phrases) {
  const pinlu = lexicon.pinlu?.get(hz);
  if (!pinlu || majority(pinlu).best !== "de5") return [];
  const withParticle = new Set();
  for (const e of entries) {
    for (let k = 1; k + 1 < e.word.length; k++) if (e.word[k] === hz && e.syls[k] === "de5") withParticle.add(e.word[k - 1]);
  }
  return words.filter((w) => w.word.length === 2 && w.word[1] === hz && w.syls[1] === full && !w.curated &&
    (w.freq <= opt.complementFloor || (phrases && w.freq < opt.shadowFreq && withParticle.has(w.word[0]))));
}

// The everyday guard (`pinluGuard`): a learned default with fewer than `pinluStrong` sentences
// behind it is refused where kHanyuPinlu counts the hanzi and the learned reading there less than
// `pinluGuard` times the current one (咋 zé, learned from a single sentence, against zǎ).
//
// Strong evidence (`everydayStrong`): where the current reading is the hanzi's everyday default
// (kHanyuPinlu, see everydayChars: 地 de, 得 de) and kHanyuPinlu counts it at least
// `everydayCommon` times (a reading of everyday text, not a rare word's), a learned default needs at least
// `everydayStrong` annotated sentences behind it, whatever kHanyuPinlu counts for it. The
// sentences are encyclopedia text, where a free 地 is mostly a place (等地, 两地); in ordinary
// text it is mostly the adverbial particle (慢慢地走).
function pinluRefuses(lexicon, opt, ch, now, to, support, everyday) {
  if (opt.everydayStrong && everyday?.get(ch) === now && support < opt.everydayStrong && (lexicon.pinlu?.get(ch)?.get(now) || 0) >= opt.everydayCommon) return "strong";
  if (opt.agreeGuard && !everyday?.has(ch) && everydayAgrees(lexicon, opt, ch, now, to, support)) return "agree";
  if (!opt.pinluGuard || support >= opt.pinluStrong) return false;
  const m = lexicon.pinlu?.get(ch);
  if (!m) return false;
  return (m.get(to) || 0) < opt.pinluGuard * (m.get(now) || 0);
}

// Everyday sources agreeing (`agreeGuard`): a learned default is refused, however many sentences
// support it, where the hanzi's reading is still the curated one (no everyday default changed
// it), the word sources' phrases give that reading more of their frequency where the hanzi stands
// free than the learned one, and kHanyuPinlu counts the learned reading less than `pinluGuard`
// times the current one; for a hanzi kHanyuPinlu does not count, the phrases are enough against
// a default with fewer than `pinluStrong` sentences. The sentences are encyclopedia text, where
// 攒 reads cuán, 挑 tiǎo and 劲 jìng far more often than in ordinary text (攒钱 zǎn, 挑水 tiāo);
// 抡 lūn and 崴 wǎi keep theirs too.
export function everydayAgrees(lexicon, opt, ch, now, to, support) {
  const free = lexicon.freeUsage?.get(ch) || new Map();
  if (!((free.get(now) || 0) > (free.get(to) || 0))) return false;
  const m = lexicon.pinlu?.get(ch);
  if (!m) return support < opt.pinluStrong;
  return (m.get(to) || 0) < opt.pinluGuard * (m.get(now) || 0);
}

// The whole recipe on some annotated sentences: returns { chars, rows, contextRows, defaults }.
export function buildRecipe(sentences, baseChars, entries, opt, lexicon = {}) {
  if (opt.neutralHeads) {
    const heads = neutralHeadWords(entries, lexicon);
    return { ...buildRecipe(sentences, baseChars, heads.entries, { ...opt, neutralHeads: false }, lexicon), neutralHeads: heads.changed };
  }
  let everyday = [];
  if (opt.everyday) ({ chars: baseChars, changes: everyday } = everydayChars(baseChars, lexicon, opt));
  const everydayTo = new Map(everyday.map((c) => [c.ch, c.to]));
  const strongRefused = [], agreeRefused = [];
  if (opt.innerFolds && !opt.heldOutDefaults) return withHeldOutDefaults(sentences, baseChars, entries, opt, lexicon);
  let chars = baseChars;
  const frequent = new Set((lexicon.charsByFrequency || []).slice(0, opt.keepFrequent || 0));
  const usual = opt.guard === "usage" ? usualReadings(baseChars, lexicon) : null;
  let words = selectWords(entries, chars, opt.wordOrder, opt.minWordFreq || 0);
  let changes = [];
  if (opt.defaults) {
    const r = learnDefaults(sentences, chars, new Converter(words, chars), opt, frequent, usual, (ch, now, to, n) => {
      const why = pinluRefuses(lexicon, opt, ch, now, to, n, everydayTo);
      if (why === "strong") strongRefused.push({ ch, now, to, support: n });
      if (why === "agree") agreeRefused.push({ ch, now, to, support: n });
      return why;
    });
    chars = r.chars; changes = r.changes;
    if (opt.heldOutDefaults) {
      for (const [ch, to] of opt.heldOutDefaults) {
        if (chars.get(ch) === to) continue;
        changes = changes.filter((c) => c.ch !== ch);
        if (to !== baseChars.get(ch)) changes.push({ ch, from: baseChars.get(ch), to, heldOut: true });
        chars.set(ch, to);
      }
    }
    words = selectWords(entries, chars, opt.wordOrder, opt.minWordFreq || 0);
  }
  if (opt.dropRare) words = dropContraryWords(sentences, words, chars, opt);
  let complements = [];
  if (opt.complementWords) {
    complements = complementWords(words, entries, lexicon, opt);
    const left = new Set(complements.map((w) => w.word));
    words = words.filter((w) => !left.has(w.word));
  }
  let shadows = new Set();
  if (opt.shadowPhrases) {
    shadows = shadowWords(words, entries, opt, lexicon);
    words = words.filter((w) => !shadows.has(w.word));
  }
  if (opt.shieldFreq) words = addShieldWords(entries, words, chars, opt);
  let phrases = [];
  if (opt.phrases) {
    const frames = opt.frames ? checkFrameRows(frameCandidates(entries, chars, lexicon, opt), sentences) : [];
    phrases = phraseRows(entries, words, chars, opt, frames);
    words = placePhraseRows(words, phrases);
  }
  let fixes = [];
  if (opt.wordFixes) {
    const r = learnWordFixes(sentences, words, chars, opt);
    words = r.words; fixes = r.changes;
  }
  let contextRows = [];
  if (opt.context) {
    contextRows = learnContextRows(sentences, new Converter(words, chars), opt, lexicon);
  }
  let curatedRows = [];
  if (opt.curatedRows) ({ rows: contextRows, dropped: curatedRows } = withoutCuratedContradictions(contextRows, entries));
  let guards = [], front = contextRows, yielded = [];
  if (opt.guardFreq && contextRows.length) ({ rows: front, guards, yielded } = withGuardWords(contextRows, entries, opt, shadows, chars));
  // a yielding row that is also a dictionary word takes that word's place among the rows it yields to
  const taken = new Set([...front, ...yielded.map((y) => y.row)].map((r) => r.word));
  let rows = [...front, ...words.filter((w) => !taken.has(w.word))];
  if (yielded.length) rows = afterEdgeWords(rows, yielded);
  if (opt.traditional) rows = withTraditionalRows(rows, chars, opt, lexicon.traditionalSpellings);
  return { chars, rows, contextRows, words, neutralHeads: [], curatedRows, defaults: changes, fixes, phrases, guards, yielded, shadows, everyday, complements, strongRefused, agreeRefused };
}

// Step 3. Defaults chosen on held-out sentences: the sentences are split into `innerFolds` parts;
// the recipe learned from the other parts converts each part, and the labels of the hanzi that
// it leaves to their single-character reading (no word or context row covers them) are counted.
// Where another reading beats the recipe's default there by at least `innerMargin` sentences,
// it becomes the default (a frequent hanzi still only where ordinary usage agrees), and the
// recipe is learned again with it: the context rows then keep the old reading where the
// sentences show it (茜草 qiàn, names 茜 xī).
function withHeldOutDefaults(sentences, baseChars, entries, opt, lexicon) {
  const plain = { ...opt, innerFolds: 0 };
  const first = buildRecipe(sentences, baseChars, entries, plain, lexicon);
  const counts = new Map();
  const partOf = (s) => Math.floor(s.index / opt.innerStride) % opt.innerFolds;
  for (let j = 0; j < opt.innerFolds; j++) {
    const r = buildRecipe(sentences.filter((s) => partOf(s) !== j), baseChars, entries, plain, lexicon);
    const conv = new Converter(r.rows, r.chars);
    for (const s of sentences) {
      if (partOf(s) !== j || !s.run) continue;
      const who = [];
      conv.convert(s.run, who);
      if (who[s.pos] !== -1) continue;
      if (!counts.has(s.target)) counts.set(s.target, new Map());
      const m = counts.get(s.target);
      m.set(s.label, (m.get(s.label) || 0) + 1);
    }
  }
  const frequent = new Set((lexicon.charsByFrequency || []).slice(0, opt.keepFrequent || 0));
  const usual = usualReadings(baseChars, lexicon);
  const everydayTo = new Map(opt.everyday ? everydayChars(baseChars, lexicon, opt).changes.map((c) => [c.ch, c.to]) : []);
  const chosen = new Map(), heldRefused = [];
  for (const ch of [...counts.keys()].sort()) {
    const m = counts.get(ch), now = first.chars.get(ch);
    const { best, n } = majority(m, now);
    if (best === now || n - (m.get(now) || 0) < opt.innerMargin) continue;
    if (frequent.has(ch) && usual.get(ch) !== best) continue;
    const why = pinluRefuses(lexicon, opt, ch, now, best, n, everydayTo);
    if (why) {
      heldRefused.push({ ch, now, to: best, support: n, heldOut: true, why });
      continue;
    }
    chosen.set(ch, best);
  }
  const result = buildRecipe(sentences, baseChars, entries, { ...plain, heldOutDefaults: chosen }, lexicon);
  for (const why of ["strong", "agree"]) {
    const key = `${why}Refused`;
    result[key] = [...result[key], ...heldRefused.filter((h) => h.why === why && !result[key].some((f) => f.ch === h.ch))];
  }
  return result;
}

// Traditional rows (`traditional`): after each word row, the row's traditional spellings
// (traditional.mjs) with the same syllables, where they are no row yet and the traditional
// hanzi's own readings would read them otherwise; words of complete.json only from frequency
// `traditionalFreq` (curated words, context rows and phrase rows always), to keep the tables small.
export function withTraditionalRows(rows, chars, opt, spellings) {
  const have = new Set(rows.map((r) => r.word));
  const out = [];
  for (const r of rows) {
    out.push(r);
    if (!r.support && !r.phrase && !r.curated && (r.freq || 0) < opt.traditionalFreq) continue;
    for (const t of spellings(r.word)) {
      if (have.has(t) || [...t].every((c, k) => chars.get(c) === r.syls[k])) continue;
      have.add(t);
      out.push({ ...r, word: t, traditional: true });
    }
  }
  return out;
}

// Guard words (`guardFreq`): a context row with little behind it (support below `guardSupport`)
// must not break a dictionary word that reads its polyphone otherwise. A dictionary word of
// frequency >= `guardFreq` that overlaps such a row at the row's polyphone (ends with the start of
// the row, starts with its end, or holds the whole row) and reads the polyphone otherwise goes
// just before the first such row: 委员长 (zhǎng) before a row reading 长 cháng. Rows with more
// support keep their place before it.
// Holder words (`holderFreq`): a curated word, or a dictionary word of frequency >= `holderFreq`,
// that holds a whole context row and reads any of its hanzi otherwise goes before the row whatever
// its support: the row was learned where the longer word was not written.
// Edge words (`edgeFreq`): a context row must not cut a dictionary word it shares only an edge
// with. Where a curated word, or one of frequency >= `edgeFreq`, starts with the end of the row or
// ends with its start, reads the shared hanzi as the row does and its other hanzi otherwise than
// they read alone, and the dictionary order would put it before the row's own word (it is longer,
// or more frequent; a row that is no word counts as frequency 0), the row yields: it leaves the
// front and goes just after that word (afterEdgeWords), without guard words of its own. 区的 qū de
// goes after 地区 dì qū, so that 地区的 keeps dì; 可以 keeps its place before the rarer 以为.
// A row that reads every hanzi as it reads alone only keeps a stretch from a less reliable row;
// it fixes nothing, so it yields also to words from frequency `plainEdgeFreq` (给了 after 还给,
// so that 还给了 keeps huán), and with `plainEdgeAny` also where the word reads the shared hanzi
// otherwise (脏的 zàng de after 肮脏 āng zāng, 据了 after 了解 liǎo jiě).
// Returns the rows in order and the rows that yield, with the words they yield to.
export function withGuardWords(contextRows, entries, opt, skip, chars) {
  const heads = new Map(), tails = new Map(), inner = new Map(), edgeHeads = new Map(), edgeTails = new Map(), rareHeads = new Map(), rareTails = new Map();
  const note = (m, k, e, at) => { if (!m.has(k)) m.set(k, []); m.get(k).push([e, at]); };
  const holders = new Map();
  const noteEdges = (heads, tails, e) => {
    for (let k = 1; k < e.word.length; k++) { note(heads, e.word.slice(0, k), e, 0); note(tails, e.word.slice(-k), e, e.word.length - k); }
  };
  const noteInside = (m, e) => {
    const w = e.word;
    for (let i = 0; i < w.length; i++) for (let j = i + 2; j <= w.length; j++) if (j - i < w.length) note(m, w.slice(i, j), e, i);
  };
  for (const e of entries) {
    if (skip.has(e.word)) continue;
    if (opt.holderFreq && (e.curated || e.freq >= opt.holderFreq)) noteInside(holders, e);
    if (opt.edgeFreq && (e.curated || e.freq >= opt.edgeFreq)) noteEdges(edgeHeads, edgeTails, e);
    else if (opt.plainEdgeFreq && e.freq >= opt.plainEdgeFreq) noteEdges(rareHeads, rareTails, e);
    if (e.freq < opt.guardFreq) continue;
    const w = e.word;
    for (let k = 1; k < w.length; k++) { note(heads, w.slice(0, k), e, 0); note(tails, w.slice(-k), e, w.length - k); }
    noteInside(inner, e);
  }
  const placed = new Set(contextRows.map((r) => r.word)), out = [], guards = [], yielded = [];
  const freqOf = new Map();
  for (const e of entries) freqOf.set(e.word, Math.max(freqOf.get(e.word) ?? 0, e.freq || 0));
  for (const r of contextRows) {
    const a = r.at, label = r.syls[a], before = [];
    if (opt.edgeFreq) {
      const plain = opt.plainEdgeFreq && r.syls.every((y, k) => y === chars.get(r.word[k]));
      const any = plain && opt.plainEdgeAny;
      let cut = edgeWordsCut(r, edgeHeads, edgeTails, chars, freqOf.get(r.word) ?? -1, any);
      if (!cut.length && plain) cut = edgeWordsCut(r, rareHeads, rareTails, chars, freqOf.get(r.word) ?? -1, any);
      if (cut.length) { yielded.push({ row: r, words: cut }); continue; }
    }
    const check = (list, off) => {
      for (const [e, at] of list || []) {
        const p = at + off; // the polyphone's index inside the word
        if (p >= 0 && p < e.word.length && e.syls[p] !== label && !placed.has(e.word)) { placed.add(e.word); before.push({ ...e, guard: true }); }
      }
    };
    // whatever its support: a longer word that holds the whole row and reads any of its hanzi
    // otherwise (不得了 bù dé liǎo around 得了 dé le)
    for (const [e, at] of holders.get(r.word) || []) {
      if (!placed.has(e.word) && r.syls.some((y, k) => e.syls[at + k] !== y)) { placed.add(e.word); before.push({ ...e, guard: true }); }
    }
    if (r.support < opt.guardSupport) {
      // the word ends with r[0..k) (k > a): the polyphone is at (start of that tail) + a
      for (let k = a + 1; k < r.word.length; k++) check(tails.get(r.word.slice(0, k)), a);
      // the word starts with r[j..) (j <= a)
      for (let j = 1; j <= a; j++) check(heads.get(r.word.slice(j)), a - j);
      // the word holds the whole row
      check(inner.get(r.word), a);
    }
    before.sort((x, y) => y.word.length - x.word.length || y.freq - x.freq || (x.word < y.word ? -1 : 1));
    out.push(...before);
    guards.push(...before);
    out.push(r);
  }
  return { rows: out, guards, yielded };
}

// The edge words (see withGuardWords) that row `r`, a word of frequency `rowFreq` (-1: none), would cut.
function edgeWordsCut(r, heads, tails, chars, rowFreq, any = false) {
  const cut = [];
  // `list`: words whose hanzi at `at` stands at index `off` of the row; [from, to): the shared stretch
  const look = (list, off, from, to) => {
    for (const [e, at] of list || []) {
      if (e.word.length <= r.word.length && (e.freq || 0) <= rowFreq) continue;
      let agrees = true, matters = false;
      for (let k = 0; k < e.word.length; k++) {
        const p = k - at + off;
        if (p >= from && p < to) agrees &&= e.syls[k] === r.syls[p];
        else matters ||= e.syls[k] !== chars.get(e.word[k]);
      }
      if ((agrees || any) && (matters || !agrees)) cut.push(e.word);
    }
  };
  for (let k = 1; k < r.word.length; k++) look(tails.get(r.word.slice(0, k)), 0, 0, k); // the word ends with r[0..k)
  for (let j = 1; j < r.word.length; j++) look(heads.get(r.word.slice(j)), j, j, r.word.length); // it starts with r[j..)
  return cut;
}

// A yielding context row goes just after the last of the words it yields to (left out where none
// of them is a row).
export function afterEdgeWords(rows, yielded) {
  const at = new Map(rows.map((r, i) => [r.word, i])), after = new Map();
  for (const { row, words } of yielded) {
    const last = Math.max(...words.map((w) => at.get(w) ?? -1));
    if (last < 0) continue;
    if (!after.has(last)) after.set(last, []);
    after.get(last).push(row);
  }
  return rows.flatMap((r, i) => [r, ...(after.get(i) || [])]);
}

// Shadow words (`shadowPhrases`): a dictionary word whose reading the phrases of the word
// sources that hold it contradict (美的 Měi Dì, a brand, against 甜美的, 优美的, 完美的 ... read
// měi de) is left out: at least `shadowPhrases` phrases of 3+ hanzi read its stretch otherwise,
// holding at least `shadowShare` of the frequency of all phrases that hold it. Longer words that
// hold it keep their own row.
//
// Also left out: a rare two-hanzi word (complete.json frequency below `shadowFreq`) that reads one
// of the most common hanzi (at least `shadowCommon` uses in kHanyuPinlu: 的, 了, 着, 是, 在 ...)
// in a reading that has under 1 % of that hanzi's uses (美的 Měi Dì, a brand, against 肥美的草原:
// 的 reads de in everyday text). A frequent word (目的 mù dì) keeps its row.
export function shadowWords(words, entries, opt, lexicon = {}) {
  const pinlu = lexicon.pinlu || new Map();
  const cand = new Map(words.filter((w) => !w.curated && w.word.length <= 3).map((w) => [w.word, { w, agree: 0, against: 0, n: 0 }]));
  for (const e of entries) {
    const p = e.word;
    if (p.length < 3) continue;
    for (let L = 2; L <= 3 && L < p.length; L++) {
      for (let i = 0; i + L <= p.length; i++) {
        const c = cand.get(p.slice(i, i + L));
        if (!c) continue;
        // a difference in a neutral tone or in the tone of 一/不 does not count
        const same = c.w.syls.every((s, k) => s === e.syls[i + k] || ((s.endsWith("5") || e.syls[i + k].endsWith("5") || "一不".includes(p[i + k])) && s.slice(0, -1) === e.syls[i + k].slice(0, -1)));
        if (same) c.agree += e.freq; else { c.against += e.freq; c.n++; }
      }
    }
  }
  const drop = new Set();
  for (const w of words) {
    if (w.curated || w.word.length !== 2 || !(w.freq < opt.shadowFreq)) continue;
    for (let k = 0; k < 2; k++) {
      const m = pinlu.get(w.word[k]);
      if (!m || "一不".includes(w.word[k]) || w.syls[k].endsWith("5")) continue;
      let total = 0;
      for (const n of m.values()) total += n;
      if (total >= opt.shadowCommon && (m.get(w.syls[k]) || 0) < 0.01 * total) { drop.add(w.word); break; }
    }
  }
  for (const [word, c] of cand) {
    if (c.n >= opt.shadowPhrases && c.against > 0 && c.against >= opt.shadowShare * (c.agree + c.against)) drop.add(word);
  }
  return drop;
}

// Neutral heads (`neutralHeads`): a two-hanzi word whose second syllable the word sources give a
// full tone reads it in the neutral tone where the everyday evidence says so twice over:
//  - the three-hanzi words that end with it (a one-hanzi modifier before it) read it neutral: at
//    least two of them, with more of their complete.json frequency than those keeping the tone
//    (坏东西, 小东西, 老东西, 偷东西, 搬东西 dōng xi against 卖东西, 狗东西, 脏东西 dōng xī);
//  - kHanyuPinlu counts the neutral reading of that hanzi more often than the toned one (西 xi
//    902, xī 738).
// 东西 then reads dōng xi, the everyday "thing"; longer words keep their own reading (东西南北
// dōng xī nán běi). Returns the entries with the changed words, and the changes.
export function neutralHeadWords(entries, lexicon) {
  const pinlu = lexicon.pinlu || new Map();
  const heads = new Map();
  for (const e of entries) {
    if (e.word.length !== 3) continue;
    const k = e.word.slice(1);
    if (!heads.has(k)) heads.set(k, []);
    heads.get(k).push(e);
  }
  const changed = [];
  const out = entries.map((e) => {
    if (e.word.length !== 2 || e.syls[1].endsWith("5")) return e;
    const toned = e.syls[1], neutral = toned.slice(0, -1) + "5";
    const counts = pinlu.get(e.word[1]);
    if (!counts || !((counts.get(neutral) || 0) > (counts.get(toned) || 0))) return e;
    let n = 0, fNeutral = 0, fToned = 0;
    for (const h of heads.get(e.word) || []) {
      if (h.syls[1] !== e.syls[0]) continue;
      if (h.syls[2] === neutral) { n++; fNeutral += h.freq; } else if (h.syls[2] === toned) fToned += h.freq;
    }
    if (n < 2 || !(fNeutral > fToned)) return e;
    changed.push({ word: e.word, from: e.syls.join(" "), to: `${e.syls[0]} ${neutral}` });
    return { ...e, syls: [e.syls[0], neutral] };
  });
  return { entries: out, changed };
}

// Curated rows (`curatedRows`): a context row whose stretch is a curated word and that reads it
// otherwise is left out. 似的 sì de was learned from 类似的 and 相似的, where 似 belongs to the word
// before it, and took 像一幅画似的 from the curated 似的 shì de; there the longer word decides.
// Returns the rows kept and the rows left out.
export function withoutCuratedContradictions(rows, entries) {
  const curated = new Map(entries.filter((e) => e.curated).map((e) => [e.word, e]));
  const dropped = [];
  const kept = rows.filter((r) => {
    const e = curated.get(r.word);
    const contrary = e !== undefined && e.syls.some((y, k) => y !== r.syls[k]);
    if (contrary) dropped.push(r);
    return !contrary;
  });
  return { rows: kept, dropped };
}
