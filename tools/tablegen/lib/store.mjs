// The six tables in their stored form, with every check of their content conventions.
import iconv from "iconv-lite";
import { capitalise, spellToned, checkSyllablePair, GBK_PINYIN_LETTERS } from "./syllable.mjs";
import { FIRST, LAST, isBlockHanzi } from "./sources.mjs";

const MARKER = " @$";
const CRLF = "\r\n";

// "zhong1" -> { toned: "Zhōng", toneless: "Zhong" }
export function spell(key) {
  const plain = key.slice(0, -1),
    tone = +key.slice(-1);
  return { toned: spellToned(plain, tone), toneless: capitalise(plain) };
}

// DistinctWord is ordered by toneless reading, then by code point, so it runs from A to Z.
export function buildTables(chars, wordRows, { check = true } = {}) {
  const fail = (msg) => {
    throw new Error(msg);
  };
  const hanzi = [...chars.keys()].map((ch) => ({ ch, ...spell(chars.get(ch)) }));
  hanzi.sort((a, b) =>
    a.toneless < b.toneless ? -1 : a.toneless > b.toneless ? 1 : a.ch.charCodeAt(0) - b.ch.charCodeAt(0),
  );
  const t = {
    DistinctWord: hanzi.map((h) => h.ch),
    OnlyWordPY: hanzi.map((h) => h.toneless),
    OnlyWordPYSD: hanzi.map((h) => h.toned),
    MuchWord: [],
    MuchWordPY: [],
    MuchWordPYSD: [],
  };
  for (const r of wordRows) {
    const sp = r.syls.map(spell);
    t.MuchWord.push(r.word);
    t.MuchWordPY.push(sp.map((s) => s.toneless + MARKER).join(""));
    t.MuchWordPYSD.push(sp.map((s) => s.toned + MARKER).join(""));
  }
  if (check) checkTables(t, fail);
  return t;
}

export function checkTables(t, fail) {
  const n = t.DistinctWord.length,
    m = t.MuchWord.length;
  if (t.OnlyWordPY.length !== n || t.OnlyWordPYSD.length !== n)
    fail(`single-character tables not aligned: ${n}/${t.OnlyWordPY.length}/${t.OnlyWordPYSD.length}`);
  if (t.MuchWordPY.length !== m || t.MuchWordPYSD.length !== m)
    fail(`word tables not aligned: ${m}/${t.MuchWordPY.length}/${t.MuchWordPYSD.length}`);
  if (n !== LAST - FIRST + 1) fail(`DistinctWord has ${n} rows, expected ${LAST - FIRST + 1}`);
  const seen = new Set();
  for (let i = 0; i < n; i++) {
    const ch = t.DistinctWord[i];
    if (!isBlockHanzi(ch)) fail(`DistinctWord row ${i} "${ch}" is not one hanzi of U+4E00..U+9FA5`);
    if (seen.has(ch)) fail(`DistinctWord row ${i} "${ch}" occurs twice`);
    seen.add(ch);
    const why = checkSyllablePair(t.OnlyWordPYSD[i], t.OnlyWordPY[i]);
    if (why) fail(`single-character row ${i} ${ch}: ${why}`);
  }
  const words = new Set();
  for (let i = 0; i < m; i++) {
    const w = t.MuchWord[i];
    const hz = [...w];
    if (hz.length < 2 || hz.length > 32 || !hz.every(isBlockHanzi))
      fail(`MuchWord row ${i} "${w}" is not 2..32 hanzi of U+4E00..U+9FA5`);
    if (words.has(w)) fail(`MuchWord row ${i} "${w}" occurs twice`);
    words.add(w);
    for (const [name, text] of [
      ["MuchWordPY", t.MuchWordPY[i]],
      ["MuchWordPYSD", t.MuchWordPYSD[i]],
    ]) {
      if (!text.endsWith(MARKER)) fail(`${name} row ${i} (${w}) does not end with the syllable marker`);
      const syls = text.slice(0, -MARKER.length).split(MARKER);
      if (syls.length !== hz.length)
        fail(`${name} row ${i} (${w}) has ${syls.length} syllables for ${hz.length} hanzi`);
    }
    const py = t.MuchWordPY[i].slice(0, -3).split(MARKER),
      sd = t.MuchWordPYSD[i].slice(0, -3).split(MARKER);
    for (let k = 0; k < hz.length; k++) {
      const why = checkSyllablePair(sd[k], py[k]);
      if (why) fail(`word row ${i} ${w} syllable ${k + 1}: ${why}`);
    }
  }
}

// Stored bytes: items joined by CR LF; the two word-pinyin tables end with CR LF as well.
let encoderChecked = false;
export function storedBytes(t) {
  if (!encoderChecked) {
    checkEncoder();
    encoderChecked = true;
  }
  const out = {};
  for (const name of Object.keys(t)) {
    const trailing = name === "MuchWordPY" || name === "MuchWordPYSD";
    const text = t[name].join(CRLF) + (trailing ? CRLF : "");
    const bytes = iconv.encode(text, "cp936");
    const back = iconv.decode(bytes, "cp936");
    if (back !== text) {
      const lines = text.split(CRLF),
        blines = back.split(CRLF);
      const i = lines.findIndex((l, k) => l !== blines[k]);
      throw new Error(`${name} row ${i} "${lines[i]}" does not encode in code page 936`);
    }
    out[name] = bytes;
  }
  return out;
}

// The encoder must put the pinyin letters at their code page 936 codes and hanzi in two bytes.
function checkEncoder() {
  for (const [ch, code] of GBK_PINYIN_LETTERS) {
    const b = iconv.encode(ch, "cp936");
    if (b.length !== 2 || b[0] * 256 + b[1] !== code)
      throw new Error(`encoder maps ${ch} to ${b.toString("hex")}, expected ${code.toString(16)}`);
  }
  if (iconv.encode("中", "cp936").toString("hex") !== "d6d0") throw new Error("encoder does not map 中 to D6D0");
}
