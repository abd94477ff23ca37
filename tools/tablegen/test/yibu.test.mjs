// The 一/不 step on whole phrases: node --test test/
import test from "node:test";
import assert from "node:assert/strict";
import { applyYiBu } from "../lib/yibu.mjs";

// citation readings of the hanzi the cases use
const CITATION = {
  个: "ge4",
  下: "xia4",
  样: "yang4",
  天: "tian1",
  起: "qi3",
  百: "bai3",
  万: "wan4",
  看: "kan4",
  去: "qu4",
  多: "duo1",
  要: "yao4",
  客: "ke4",
  气: "qi4",
  对: "dui4",
};
const citation = (h) => CITATION[h] ?? "ma1";

// "一个|yi1 ge5" -> items; other text (digits, punctuation) is written with "_"
function run(text, syls) {
  const s = syls.split(" ");
  let k = 0;
  const items = [...text].map((h) => (h === "_" ? { hanzi: null } : { hanzi: h, syl: s[k++] }));
  return applyYiBu(items, citation)
    .filter((x) => x !== null)
    .join(" ");
}

test("tone changes before the next syllable's tone", () => {
  const cases = [
    ["一个", "yi1 ge5", "yi2 ge5"], // neutral next: its citation tone (个 gè) decides
    ["一天", "yi1 tian1", "yi4 tian1"],
    ["一起", "yi1 qi3", "yi4 qi3"],
    ["一万", "yi1 wan4", "yi2 wan4"],
    ["不去", "bu4 qu4", "bu2 qu4"],
    ["不多", "bu4 duo1", "bu4 duo1"],
    ["不要", "bu2 yao4", "bu2 yao4"], // a word row's change is recomputed to the same
    ["不一样", "bu4 yi1 yang4", "bu4 yi2 yang4"], // 一 counts as its citation tone for 不
    ["一不小心", "yi1 bu4 xiao3 xin1", "yi2 bu4 xiao3 xin1"],
  ];
  for (const [text, syls, want] of cases) assert.equal(run(text, syls), want, text);
});

test("一 keeps yī when counted, in ordinals, dates, digit strings, word ends and phrase ends", () => {
  const cases = [
    ["第一天", "di4 yi1 tian1", "di4 yi1 tian1"],
    ["二十一天", "er4 shi2 yi1 tian1", "er4 shi2 yi1 tian1"],
    ["一九四九年", "yi1 jiu3 si4 jiu3 nian2", "yi1 jiu3 si4 jiu3 nian2"],
    ["一月一日", "yi1 yue4 yi1 ri4", "yi1 yue4 yi1 ri4"],
    ["一年级", "yi1 nian2 ji2", "yi1 nian2 ji2"],
    ["统一思想", "tong3 yi1 si1 xiang3", "tong3 yi1 si1 xiang3"],
    ["之一_", "zhi1 yi1", "zhi1 yi1"],
    ["说一_", "shuo1 yi1", "shuo1 yi1"], // end of the phrase
    ["一_二", "yi1 er4", "yi1 er4"],
    ["三比一胜", "san1 bi3 yi1 sheng4", "san1 bi3 yi1 sheng4"], // a score
    ["一加一", "yi1 jia1 yi1", "yi1 jia1 yi1"], // a sum
    ["一比较", "yi1 bi3 jiao4", "yi4 bi3 jiao4"], // no number after 比
  ];
  for (const [text, syls, want] of cases) assert.equal(run(text, syls), want, text);
});

test("neutral 一/不 of word rows and other readings are kept", () => {
  const cases = [
    ["看一看", "kan4 yi5 kan4", "kan4 yi5 kan4"],
    ["对不起", "dui4 bu5 qi3", "dui4 bu5 qi3"],
    ["去不去", "qu4 bu5 qu4", "qu4 bu5 qu4"],
  ];
  for (const [text, syls, want] of cases) assert.equal(run(text, syls), want, text);
});
