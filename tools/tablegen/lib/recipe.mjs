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
//    words, most reliable first, so they decide the stretch they cover. Rows that fix no
//    sentence are dropped, except confirming rows: support >= `keepSupport` and no sentence
//    against them; they keep a stretch from a less reliable row. Where a word row reads the
//    polyphone in the neutral tone (or 一/不 with their tone change) and the label differs only
//    in the tone, the word's reading is what the row learns. With `sameHanzi`, a hanzi of the row
//    that repeats the labelled one reads as it (奄奄 yǎn yǎn), unless either is a neutral tone.
// 3. Held-out defaults (`innerFolds`): see withHeldOutDefaults below.
// 4. Phrase rows (`phrases`): how the word sources' phrases read a hanzi that no two-hanzi word
//    holds (玩得很 de, 静静地 de); see phraseRows below.
import { Converter } from "./engine.mjs";
import { selectWords } from "./base.mjs";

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
  },
  grid: { support: [1, 2, 3], purity: [0.6, 0.75, 1.0], defaultPurity: [0.4, 0.5, 0.6, 0.7, 0.8], keepSupport: [0, 2, 3, 5], dropRare: [0, 1e-11, 1e-10], shieldFreq: [0, 1e-9, 1e-10], innerFolds: [0, 3, 4, 5] },
  tolerance: 0.0005,
  proseFloor: 0.99,
  maxWordRows: 60000,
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
export function learnDefaults(sentences, chars, converter, opt, frequent, usual = null) {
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
    if (n >= opt.defaultSupport && n / total >= opt.defaultPurity && best !== chars.get(ch) && !(frequent.has(ch) && !(usual && usual.get(ch) === best))) {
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
// (shorter, or as long and less frequent). Rows keep the dictionary order.
export function addShieldWords(entries, words, chars, opt) {
  const heads = new Map(), tails = new Map();
  const below = (r, w) => r.word.length < w.word.length || (r.word.length === w.word.length && r.freq < w.freq);
  const note = (m, k, r) => { if (!m.has(k)) m.set(k, []); m.get(k).push(r); };
  for (const r of words) for (let k = 1; k < r.word.length; k++) { note(heads, r.word.slice(0, k), r); note(tails, r.word.slice(-k), r); }
  const shields = [];
  for (const e of entries) {
    if (e.freq < opt.shieldFreq || !e.syls.every((s, k) => s === chars.get(e.word[k]))) continue;
    let hit = false;
    for (let k = 1; k < e.word.length && !hit; k++) {
      hit = (heads.get(e.word.slice(-k)) || []).some((r) => below(r, e)) || (tails.get(e.word.slice(0, k)) || []).some((r) => below(r, e));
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
export function phraseRows(entries, words, chars, opt) {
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
  const add = (word, syls, at) => { if (!have.has(word)) { have.add(word); rows.push({ word, syls, at, freq: 0, curated: false, phrase: true }); } };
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
export function learnContextRows(sentences, converter, opt) {
  const stats = new Map();
  for (const s of sentences) {
    if (!s.run) continue;
    const who = [];
    const base = converter.convert(s.run, who);
    const r = s.run, p = s.pos;
    // Where a word row reads the hanzi in the neutral tone (or 一/不 with their tone change) and
    // the label only changes the tone, the word source's reading stands.
    const label = opt.keepNeutral && who[p] >= 0 && keepsWordTone(r[p], base[p], s.label) ? base[p] : s.label;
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
    rows.push({ word: g, syls, support: n, total, fixes, score: lowerBound(n, total) });
  }
  const byCode = (a, b) => (a.word < b.word ? -1 : a.word > b.word ? 1 : 0);
  if (opt.order === "reliability") rows.sort((a, b) => b.score - a.score || b.word.length - a.word.length || byCode(a, b));
  else if (opt.order === "length") rows.sort((a, b) => b.word.length - a.word.length || b.score - a.score || byCode(a, b));
  else if (opt.order === "purity") rows.sort((a, b) => b.support / b.total - a.support / a.total || b.support - a.support || b.word.length - a.word.length || byCode(a, b));
  return rows;
}

// The whole recipe on some annotated sentences: returns { chars, rows, contextRows, defaults }.
export function buildRecipe(sentences, baseChars, entries, opt, lexicon = {}) {
  if (opt.innerFolds && !opt.heldOutDefaults) return withHeldOutDefaults(sentences, baseChars, entries, opt, lexicon);
  let chars = baseChars;
  const frequent = new Set((lexicon.charsByFrequency || []).slice(0, opt.keepFrequent || 0));
  const usual = opt.guard === "usage" ? usualReadings(baseChars, lexicon) : null;
  let words = selectWords(entries, chars, opt.wordOrder, opt.minWordFreq || 0);
  let changes = [];
  if (opt.defaults) {
    const r = learnDefaults(sentences, chars, new Converter(words, chars), opt, frequent, usual);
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
  if (opt.shieldFreq) words = addShieldWords(entries, words, chars, opt);
  let phrases = [];
  if (opt.phrases) {
    phrases = phraseRows(entries, words, chars, opt);
    words = placePhraseRows(words, phrases);
  }
  let fixes = [];
  if (opt.wordFixes) {
    const r = learnWordFixes(sentences, words, chars, opt);
    words = r.words; fixes = r.changes;
  }
  let contextRows = [];
  if (opt.context) {
    contextRows = learnContextRows(sentences, new Converter(words, chars), opt);
  }
  const taken = new Set(contextRows.map((r) => r.word));
  const rows = [...contextRows, ...words.filter((w) => !taken.has(w.word))];
  return { chars, rows, contextRows, words, defaults: changes, fixes, phrases };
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
  const chosen = new Map();
  for (const ch of [...counts.keys()].sort()) {
    const m = counts.get(ch), now = first.chars.get(ch);
    const { best, n } = majority(m, now);
    if (best === now || n - (m.get(now) || 0) < opt.innerMargin) continue;
    if (frequent.has(ch) && usual.get(ch) !== best) continue;
    chosen.set(ch, best);
  }
  return buildRecipe(sentences, baseChars, entries, { ...plain, heldOutDefaults: chosen }, lexicon);
}
