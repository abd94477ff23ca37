// Phrase rows: how the word sources' phrases read a hanzi that no two-hanzi word holds.
export const name = "phraseRows";
export const params = { phraseSupport: 3, phrasePurity: 0.9, phraseShieldFreq: 1e-9 };
export const description =
  "How a hanzi reads where no two-hanzi word holds it, learned from the phrases of the word sources (entries of 3+ " +
  "hanzi: 玩得很开心, 跑得快, 静静地). At each position of such a phrase whose hanzi forms no two-hanzi dictionary word with " +
  "either neighbour, the hanzi and one neighbour are counted as a pair with their readings (得很 de hěn, 说得 shuō de); " +
  "so is the hanzi after a doubled hanzi (AA地). A pair, or a hanzi after doubled hanzi, becomes a row where it reads " +
  "the hanzi against its default in at least `phraseSupport` phrases and with at least `phrasePurity` of their " +
  "complete.json frequency; the AA pattern is written out for every doubled dictionary word (慢慢地 màn màn de). Pairs " +
  "with 一 or 不 are left out. The rows (frame rows first) stand after every dictionary word, so they only decide a " +
  "hanzi no word takes; dictionary words read as their characters go before them where they would take the hanzi a row " +
  "decides (获得很多: not 得很), or, from frequency `phraseShieldFreq`, where they overlap a row at all (将为天气: not " +
  "为天). A phrase row holding a whole earlier row with the same syllables (慢慢地 holds 慢慢) goes just before it.";

// The phrase rows, with the dictionary words that guard them first. `frames`: frame rows,
// added before the pairs.
export function phraseRows(entries, words, chars, opt, frames = []) {
  const two = new Map(entries.filter((e) => e.word.length === 2).map((e) => [e.word, e]));
  const pairs = new Map(),
    after = new Map();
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
    let best = null,
      f = 0,
      total = 0;
    for (const [k, c] of [...m].sort((a, b) => (a[0] < b[0] ? -1 : 1))) {
      total += c.f;
      if (best === null || c.f > f) {
        best = k;
        f = c.f;
      }
    }
    const c = m.get(best);
    return c.n >= opt.phraseSupport && total > 0 && f / total >= opt.phrasePurity ? best : null;
  };
  const have = new Set(words.map((w) => w.word));
  const rows = [];
  const add = (word, syls, at, frame) => {
    if (!have.has(word)) {
      have.add(word);
      rows.push({ word, syls, at, freq: 0, curated: false, phrase: true, ...(frame ? { frame } : {}) });
    }
  };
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
    for (const [w, e] of [...two].sort((x, y) => (x[0] < y[0] ? -1 : 1)))
      if (w[0] === w[1]) add(w + ch, [...e.syls, best], 2);
  }
  // dictionary words read as their characters that overlap a phrase row go before the rows
  // (获得 before 得很, 天气 before 为天; never a word inside a row: not 慢慢 before 慢慢地)
  const heads = new Set(),
    tails = new Set(),
    inside = new Set(),
    decidedHeads = new Set(),
    decidedTails = new Set();
  for (const r of rows) {
    for (let k = 1; k < r.word.length; k++) {
      heads.add(r.word.slice(0, k));
      tails.add(r.word.slice(-k));
    }
    for (let k = 1; k < r.word.length; k++) {
      if (k > r.at) decidedHeads.add(r.word.slice(0, k));
      if (r.word.length - k <= r.at) decidedTails.add(r.word.slice(-k));
    }
    for (let i = 0; i < r.word.length; i++)
      for (let j = i + 2; j < r.word.length + (i > 0 ? 1 : 0); j++) inside.add(r.word.slice(i, j));
  }
  const shields = [];
  for (const e of entries) {
    if (have.has(e.word) || inside.has(e.word) || !e.syls.every((s, k) => s === chars.get(e.word[k]))) continue;
    let hit = false;
    for (let k = 1; k < e.word.length && !hit; k++)
      hit =
        decidedHeads.has(e.word.slice(-k)) ||
        decidedTails.has(e.word.slice(0, k)) ||
        (e.freq >= opt.phraseShieldFreq && (heads.has(e.word.slice(-k)) || tails.has(e.word.slice(0, k))));
    if (hit) {
      shields.push({ ...e, phraseShield: true });
      have.add(e.word);
    }
  }
  shields.sort(
    (a, b) => b.word.length - a.word.length || b.freq - a.freq || (a.word < b.word ? -1 : a.word > b.word ? 1 : 0),
  );
  return [...shields, ...rows.map(({ at, ...r }) => r)];
}

// The phrase rows go after the dictionary words, except that a phrase row holding a whole
// earlier row with the same syllables (慢慢地 holds 慢慢, a shield word) goes just before the first
// such row: it only adds the hanzi that row leaves open.
export function placePhraseRows(words, phrases) {
  const index = new Map();
  words.forEach((w, i) => {
    if (!index.has(w.word)) index.set(w.word, i);
  });
  const before = new Map(),
    rest = [];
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
    else {
      if (!before.has(at)) before.set(at, []);
      before.get(at).push(p);
    }
  }
  const out = [];
  words.forEach((w, i) => {
    if (before.has(i)) out.push(...before.get(i));
    out.push(w);
  });
  return [...out, ...rest];
}

export function apply(state, opt) {
  const phrases = phraseRows(state.entries, state.words, state.chars, opt, state.frames);
  return { ...state, words: placePhraseRows(state.words, phrases), phrases };
}
