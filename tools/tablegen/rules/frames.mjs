// Frame rows for the frequent polyphones (lib/frames.mjs), checked against the sentences.
import { frameCandidates, checkFrameRows } from "../lib/frames.mjs";

export const name = "frames";
export const params = { frameShare: 0.5 };
export const description =
  "A closed class of neighbours that decides how a frequent polyphone reads in ordinary text is written out as rows " +
  "(这只 zhè zhī, 很长 hěn cháng, 长出 zhǎng chū, 以他为 yǐ tā wéi; the frames are listed in lib/frames.mjs). A row is " +
  "kept where kHanyuPinlu counts its reading for the hanzi, the word sources' phrases that hold it read the hanzi so in " +
  "at least `frameShare` of their frequency, and the training sentences it would decide do not read it otherwise more " +
  "often; rows that repeat the single-character reading or a dictionary word are not written. phraseRows places them, " +
  "before the phrase rows.";

export function apply(state, opt, { lexicon }) {
  return {
    ...state,
    frames: checkFrameRows(frameCandidates(state.entries, state.chars, lexicon, opt), state.sentences),
  };
}
