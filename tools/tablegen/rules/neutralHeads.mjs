// Neutral heads: a two-hanzi word reads its second hanzi neutral where the words it heads do.
export const name = "neutralHeads";
export const params = {};
export const description =
  "A two-hanzi word whose second syllable the word sources give a full tone reads it in the neutral tone where the " +
  "everyday evidence says so twice over: at least two of the three-hanzi words that end with it (a one-hanzi modifier " +
  "before it) read it neutral, with more of their complete.json frequency than those keeping the tone (坏东西, 小东西, " +
  "老东西 dōng xi against 卖东西, 狗东西 dōng xī), and kHanyuPinlu counts the neutral reading of that hanzi more often " +
  'than the toned one (西 xi 902, xī 738). 东西 then reads dōng xi, the everyday "thing"; longer words keep their own ' +
  "reading (东西南北 dōng xī nán běi).";

// Returns the entries with the changed words, and the changes.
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
    const toned = e.syls[1],
      neutral = toned.slice(0, -1) + "5";
    const counts = pinlu.get(e.word[1]);
    if (!counts || !((counts.get(neutral) || 0) > (counts.get(toned) || 0))) return e;
    let n = 0,
      fNeutral = 0,
      fToned = 0;
    for (const h of heads.get(e.word) || []) {
      if (h.syls[1] !== e.syls[0]) continue;
      if (h.syls[2] === neutral) {
        n++;
        fNeutral += h.freq;
      } else if (h.syls[2] === toned) fToned += h.freq;
    }
    if (n < 2 || !(fNeutral > fToned)) return e;
    changed.push({ word: e.word, from: e.syls.join(" "), to: `${e.syls[0]} ${neutral}` });
    return { ...e, syls: [e.syls[0], neutral] };
  });
  return { entries: out, changed };
}

export function apply(state, opt, { lexicon }) {
  const { entries, changed } = neutralHeadWords(state.entries, lexicon);
  return { ...state, entries, neutralHeads: changed };
}
