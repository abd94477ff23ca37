// The tone changes of 一 and 不 that teaching material writes, as a step after the conversion.
//
// The tables read a free 一 as yī and a free 不 as bù (their citation tones); word rows may
// carry other tones, which this step recomputes. The step sees the converted text as a
// sequence of items: a hanzi with the syllable the tables gave it, or any other text (a
// non-hanzi item; a line break, punctuation, a digit, a Latin letter, a hanzi outside
// U+4E00..U+9FA5 are all "other text"). It changes only items whose hanzi is 一 or 不 and whose
// syllable is yi or bu with tone 1, 2, 3 or 4. Rules, for each such item:
//
//   N  = the next item if it is a hanzi, else none.
//   T  = the tone of N: the tone of its syllable; for 一 and 不 their citation tone (一 1, 不 4);
//        for a neutral syllable the tone of N's single-character reading in the tables (个 in
//        一个 ge → gè, so 4), and 5 if that is neutral too.
//
//   不: bú if T = 4, else bù.
//   一: yī  (1) at the end of a phrase: no N;
//           (2) after 第, or after a digit hanzi 〇零一二三四五六七八九 or 十 (第一, 十一, 二十一,
//               一千零一);
//           (3) before a digit hanzi 〇零一二三四五六七八九 (一九四九, 一二三, 一一);
//           (4) in dates and ordinals: before 月 or 号, before 日 when the item before 一 is 月
//               (一月一日, 一号), before 楼, 审, 季度, 年级 (一楼, 一审, 一季度, 一年级);
//           (5) at the end of the words 统一 唯一 惟一 之一 万一 逐一 划一 专一 (the item before
//               一 is 统 唯 惟 之 万 逐 划 专);
//           (6) as a number in a score or a sum: the two items before 一 are a digit hanzi or 十
//               and one of 比 加 减 乘 除 (三比一, 二加一), or the two items after it are one of
//               those and a digit hanzi or 十 (一比零, 一加一);
//       else yí if T = 4, else yì.
//
// A neutral 一 or 不 (看一看 yi, 对不起 bu, written so by the word rows) is kept, and so is
// anything else. Syllables are keys: plain letters + tone digit (yi1, bu4, ge5).
export const YI_BU_DIGITS = new Set([..."〇零一二三四五六七八九"]);
const AFTER_DIGITS = new Set([..."〇零一二三四五六七八九十第"]);
const WORD_ENDS = new Set([..."统唯惟之万逐划专"]);
const ORDINAL_NEXT = ["月", "号", "楼", "审", "季度", "年级"];
const NUMBERS = new Set([..."〇零一二三四五六七八九十"]);
const SCORE_OR_SUM = new Set([..."比加减乘除"]);

const toneOf = (key) => Number(key.slice(-1));

// items: [{ hanzi, syl }] (hanzi: one character, or null for other text; syl: the key the
// tables gave, ignored for other text); citation(hanzi) -> the hanzi's single-character key.
// Returns the syllables with the changes made (null for other text).
export function applyYiBu(items, citation) {
  const hanziAt = (i) => (i >= 0 && i < items.length ? items[i].hanzi : null);
  return items.map((it, i) => {
    if (it.hanzi !== "一" && it.hanzi !== "不") return it.hanzi ? it.syl : null;
    const letters = it.syl.slice(0, -1),
      tone = toneOf(it.syl);
    if (tone === 5 || (it.hanzi === "一" ? letters !== "yi" : letters !== "bu")) return it.syl;
    const next = hanziAt(i + 1),
      prev = hanziAt(i - 1);
    let t = 5;
    if (next === "一") t = 1;
    else if (next === "不") t = 4;
    else if (next) {
      t = toneOf(items[i + 1].syl);
      if (t === 5) t = toneOf(citation(next));
    }
    if (it.hanzi === "不") return t === 4 ? "bu2" : "bu4";
    if (!next) return "yi1";
    if (prev && (AFTER_DIGITS.has(prev) || WORD_ENDS.has(prev))) return "yi1";
    if (YI_BU_DIGITS.has(next)) return "yi1";
    if (next === "日" && prev === "月") return "yi1";
    if (SCORE_OR_SUM.has(prev) && NUMBERS.has(hanziAt(i - 2))) return "yi1";
    if (SCORE_OR_SUM.has(next) && NUMBERS.has(hanziAt(i + 2))) return "yi1";
    for (const w of ORDINAL_NEXT) {
      if ([...w].every((c, k) => hanziAt(i + 1 + k) === c)) return "yi1";
    }
    return t === 4 ? "yi2" : "yi4";
  });
}

// The step on one run of hanzi with nothing but other text around it: syls[k] is the key of
// run[k]. Returns the new keys.
export function applyYiBuToRun(run, syls, citation) {
  return applyYiBu(
    [...run].map((hanzi, k) => ({ hanzi, syl: syls[k] })),
    citation,
  );
}
