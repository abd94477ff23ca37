// Verb + 得 + complement: "X得" words read dé that ordinary text writes with the particle de.
import { majority } from "../lib/tally.mjs";

export const name = "complementWords";
export const params = { complementFloor: 3e-12 };
export const description =
  'complete.json lists hundreds of two-hanzi words "X得" read dé (喝得, 累得, 打得) that ordinary text writes as a ' +
  "verb or adjective with the complement particle de (喝得很多, 累得要死). Where kHanyuPinlu counts 得 mostly as that " +
  "particle, such a word is left out (得 then takes its everyday default) if it is not curated and either complete.json " +
  "gives it no use (its lowest frequency, `complementFloor`) or it is below shadowWords' `shadowFreq` and a phrase of " +
  'the word sources reads "X得" + complement with de (打得火热).';

// The two-hanzi words "X" + `hz` read `full` that are left out, where kHanyuPinlu counts `hz`
// mostly as the neutral particle de; with `phrases`, also rare words whose X the phrases write
// with the particle.
export function particleWords(words, entries, lexicon, opt, hz, full, phrases) {
  const pinlu = lexicon.pinlu?.get(hz);
  if (!pinlu || majority(pinlu).best !== "de5") return [];
  const withParticle = new Set();
  for (const e of entries) {
    for (let k = 1; k + 1 < e.word.length; k++)
      if (e.word[k] === hz && e.syls[k] === "de5") withParticle.add(e.word[k - 1]);
  }
  return words.filter(
    (w) =>
      w.word.length === 2 &&
      w.word[1] === hz &&
      w.syls[1] === full &&
      !w.curated &&
      (w.freq <= opt.complementFloor || (phrases && w.freq < opt.shadowFreq && withParticle.has(w.word[0]))),
  );
}

// Leaves `left` out of the word rows and notes them.
export function leaveOut(state, left) {
  const gone = new Set(left.map((w) => w.word));
  return {
    ...state,
    words: state.words.filter((w) => !gone.has(w.word)),
    complements: [...state.complements, ...left],
  };
}

export function apply(state, opt, { lexicon }) {
  return leaveOut(state, particleWords(state.words, state.entries, lexicon, opt, "得", "de2", true));
}
