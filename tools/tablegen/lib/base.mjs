// The first recipe: single-character readings and dictionary words from the pinned sources.
import { traditionalSpellings } from "./traditional.mjs";
import {
  loadPinyinProChars,
  loadPinyinProWords,
  loadComplete,
  loadUnihanExcerpt,
  loadPinlu,
  toKey,
  FIRST,
  LAST,
  isBlockHanzi,
} from "./sources.mjs";

// Hanzi that no source gives a reading for. Each gets the Mandarin syllable of the unit or
// word it stands for (from Unihan's kDefinition and the Cantonese reading kCantonese).
export const NO_SOURCE_READINGS = {
  兙: "shí", // decagram, 十克
  兡: "bǎi", // hectogram, 百克 (Cantonese baak3)
  嗧: "jiā", // gallon, 加仑
  桛: "lòng", // reel (Cantonese lung6)
  烪: "guān", // (Cantonese gwaan1)
  瓧: "shí", // decagram, 十克
  瓰: "fēn", // decigram, 分克
  瓱: "háo", // milligram, 毫克 (Cantonese hou4)
  瓼: "lǐ", // (Cantonese lei5)
  甅: "lí", // centigram, 厘克 (Cantonese lei4)
};

// Returns { chars: Map hanzi -> key, charSource: Map hanzi -> "pinyin-pro" | "Unihan kMandarin" | ... }
export async function buildChars() {
  const pp = await loadPinyinProChars();
  const unihan = loadUnihanExcerpt();
  const chars = new Map(),
    charSource = new Map();
  for (let c = FIRST; c <= LAST; c++) {
    const ch = String.fromCharCode(c);
    const hex = "U+" + c.toString(16).toUpperCase();
    let raw, src;
    if (pp.has(ch)) {
      raw = pp.get(ch)[0];
      src = "pinyin-pro";
    } else if (unihan.get(ch)?.kMandarin) {
      raw = unihan.get(ch).kMandarin[0];
      src = "Unihan kMandarin";
    } else if (unihan.get(ch)?.kHanyuPinyin) {
      raw = unihan.get(ch).kHanyuPinyin[0];
      src = "Unihan kHanyuPinyin";
    } else if (NO_SOURCE_READINGS[ch]) {
      raw = NO_SOURCE_READINGS[ch];
      src = "hand-assigned";
    } else
      throw new Error(`${ch} ${hex}: no reading in any source (rerun extract-unihan.mjs after changing pinyin-pro)`);
    chars.set(ch, toKey(raw, `${src} reading "${raw}" of ${ch} ${hex}`));
    charSource.set(ch, src);
  }
  return { chars, charSource };
}

// Every dictionary word with its reading: pinyin-pro's curated words, then complete.json;
// a word in both keeps the curated reading. Only words of 2..32 hanzi of the block.
export async function loadDictionaryEntries() {
  const curated = await loadPinyinProWords();
  const complete = loadComplete();
  const freq = new Map(complete.map((e) => [e.word, e.freq]));
  // hanzi of the block by their frequency as a word of their own (most frequent first)
  const charsByFrequency = complete
    .filter((e) => isBlockHanzi(e.word))
    .sort((a, b) => b.freq - a.freq || (a.word < b.word ? -1 : 1))
    .map((e) => e.word);
  const byWord = new Map();
  const stats = {
    curated: curated.length,
    complete: complete.length,
    skippedShape: 0,
    skippedCount: 0,
    skippedSyllable: [],
  };
  const consider = (word, reading, isCurated, where) => {
    if (byWord.has(word)) return;
    const hz = [...word];
    if (hz.length < 2 || hz.length > 32 || !hz.every(isBlockHanzi)) {
      stats.skippedShape++;
      return;
    }
    const raw = reading.trim().split(/\s+/);
    if (raw.length !== hz.length) {
      stats.skippedCount++;
      return;
    }
    let syls;
    try {
      syls = raw.map((r, k) => toKey(r, `${where} word ${word} syllable ${k + 1} "${r}"`));
    } catch (e) {
      // A reading the tables cannot spell (枝大于本 "zh dà yú běn"): the word is left out of this
      // source, so a later source may still give it.
      stats.skippedSyllable.push({ word, reading, where, why: e.message });
      return;
    }
    byWord.set(word, { word, syls, curated: isCurated, freq: freq.get(word) ?? 0 });
  };
  for (const { word, reading } of curated) consider(word, reading, true, "pinyin-pro");
  for (const { word, reading } of complete) consider(word, reading, false, "complete.json");
  const entriesOut = [...byWord.values()];
  // ordinary usage: for each hanzi, the complete.json frequency of each of its readings summed
  // over the dictionary words that hold it, and its frequency as a word of its own
  const usage = new Map(),
    ownFrequency = new Map();
  for (const e of complete) if (isBlockHanzi(e.word)) ownFrequency.set(e.word, e.freq);
  for (const e of entriesOut) {
    for (let k = 0; k < e.word.length; k++) {
      if (!usage.has(e.word[k])) usage.set(e.word[k], new Map());
      const m = usage.get(e.word[k]);
      m.set(e.syls[k], (m.get(e.syls[k]) || 0) + e.freq);
    }
  }
  // free usage: how the phrases of the word sources (entries of 3+ hanzi) read a hanzi where it
  // forms no two-hanzi dictionary word with either neighbour (跑得快, 慢慢地走), per reading,
  // summed complete.json frequency
  const two = new Set(entriesOut.filter((e) => e.word.length === 2).map((e) => e.word));
  const freeUsage = new Map();
  for (const e of entriesOut) {
    const w = e.word;
    if (w.length < 3) continue;
    for (let k = 0; k < w.length; k++) {
      if ((k > 0 && two.has(w.slice(k - 1, k + 1))) || (k + 1 < w.length && two.has(w.slice(k, k + 2)))) continue;
      if (!freeUsage.has(w[k])) freeUsage.set(w[k], new Map());
      const m = freeUsage.get(w[k]);
      m.set(e.syls[k], (m.get(e.syls[k]) || 0) + e.freq);
    }
  }
  const { pinlu, skipped: pinluSkipped, suffix: pinluSuffix } = loadPinlu();
  // every reading pinyin-pro's character dictionary lists for a hanzi
  const listed = new Map();
  for (const [ch, raws] of await loadPinyinProChars()) {
    const keys = new Set();
    for (const r of raws) {
      try {
        keys.add(toKey(r, ch));
      } catch {
        /* spelled by no syllable: not a candidate */
      }
    }
    listed.set(ch, keys);
  }
  stats.pinluSkipped = pinluSkipped;
  return {
    entries: entriesOut,
    stats,
    charsByFrequency,
    usage,
    ownFrequency,
    freeUsage,
    pinlu,
    pinluSuffix,
    listed,
    traditionalSpellings,
  };
}

// The dictionary words whose reading differs from their characters' own readings, in priority
// order: longest first, then higher frequency in complete.json first (0 where it lacks the
// word), then curated before others, then by code units.
export function selectWords(entries, chars, order = "length", minFreq = 0) {
  const rows = entries.filter(
    (e) => (e.curated || e.freq >= minFreq) && !e.syls.every((s, k) => s === chars.get(e.word[k])),
  );
  if (order === "freq")
    rows.sort((a, b) => b.freq - a.freq || b.word.length - a.word.length || (a.word < b.word ? -1 : 1));
  else if (order === "density")
    rows.sort(
      (a, b) =>
        b.freq * b.word.length - a.freq * a.word.length || b.word.length - a.word.length || (a.word < b.word ? -1 : 1),
    );
  else
    rows.sort(
      (a, b) =>
        b.word.length - a.word.length ||
        b.freq - a.freq ||
        b.curated - a.curated ||
        (a.word < b.word ? -1 : a.word > b.word ? 1 : 0),
    );
  return rows;
}
