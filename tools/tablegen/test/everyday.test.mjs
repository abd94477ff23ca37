// Everyday defaults from kHanyuPinlu, on the pinned Unihan excerpt and small made-up sources:
// node --test test/
import test from "node:test";
import assert from "node:assert/strict";
import { loadPinlu } from "../lib/sources.mjs";
import { addShieldWords, afterEdgeWords, everydayAgrees, everydayChars, neutralHeadWords, withGuardWords, withoutCuratedContradictions } from "../lib/recipe.mjs";

test("kHanyuPinlu's erhua r counts as the neutral er and is marked as a suffix", () => {
  const { pinlu, skipped, suffix } = loadPinlu();
  assert.equal(pinlu.get("儿").get("er5"), 3254);
  assert.equal(pinlu.get("儿").get("er2"), 581);
  assert.ok(suffix.get("儿").has("er5"));
  assert.ok(!skipped.some((s) => s.ch === "儿"));
});

test("everyday defaults: near ties in the phrases go to kHanyuPinlu, clear preferences and uncounted readings stay", () => {
  const pinlu = (pairs) => new Map(pairs);
  const lexicon = {
    pinlu: new Map([
      ["干", pinlu([["gan4", 1464], ["gan1", 482]])], // phrases prefer gān 1.2 times: a near tie
      ["倒", pinlu([["dao4", 530], ["dao3", 365]])], // phrases prefer dǎo 2.4 times
      ["佛", pinlu([["fu2", 252]])], // kHanyuPinlu never counts fó
      ["儿", pinlu([["er5", 3254], ["er2", 581]])], // the erhua suffix
      ["子", pinlu([["zi5", 900], ["zi3", 400]])], // a word's unstressed syllable (孩子)
    ]),
    pinluSuffix: new Map([["儿", new Set(["er5"])]]),
    listed: new Map([["儿", new Set(["er2"])], ["子", new Set(["zi3", "zi5"])]]),
    usage: new Map([["子", new Map([["zi5", 8], ["zi3", 2]])]]),
    freeUsage: new Map([
      ["干", new Map([["gan1", 2.6], ["gan4", 2.15]])],
      ["倒", new Map([["dao3", 2.4], ["dao4", 1]])],
      ["佛", new Map([["fo2", 1.1], ["fu2", 1]])],
    ]),
  };
  const base = new Map([["干", "gan1"], ["倒", "dao3"], ["佛", "fo2"], ["儿", "er2"], ["子", "zi3"]]);
  const { chars } = everydayChars(base, lexicon, { everydayShare: 0.5, everydayTie: 1.5 });
  assert.deepEqual(Object.fromEntries(chars), { 干: "gan4", 倒: "dao3", 佛: "fo2", 儿: "er5", 子: "zi3" });
});

test("a learned default is refused where the phrases and kHanyuPinlu both prefer the curated reading", () => {
  const lexicon = {
    pinlu: new Map([
      ["攒", new Map([["zan3", 10]])],
      ["挑", new Map([["tiao1", 155], ["tiao3", 52]])],
      ["哄", new Map([["hong1", 26], ["hong3", 14]])],
      ["什", new Map([["shen2", 4045]])],
    ]),
    freeUsage: new Map([
      ["攒", new Map([["zan3", 4.7], ["cuan2", 1.5]])],
      ["挑", new Map([["tiao1", 16.6], ["tiao3", 3.2]])],
      ["哄", new Map([["hong1", 2.8], ["hong3", 1.2]])],
      ["什", new Map([["shi2", 6.8]])],
      ["崴", new Map([["wai3", 4.2]])],
    ]),
  };
  const opt = { pinluGuard: 0.5, pinluStrong: 3 };
  const cases = [
    ["攒", "zan3", "cuan2", 16.6, true], // kHanyuPinlu never counts cuán: refused however many sentences
    ["挑", "tiao1", "tiao3", 5.2, true], // tiǎo a third of tiāo
    ["哄", "hong1", "hong3", 1.6, false], // over half as often in kHanyuPinlu
    ["什", "shen2", "shi2", 10.3, false], // the phrases prefer the learned shí
    ["崴", "wai3", "wei1", 2, true], // no kHanyuPinlu count: the phrases refuse a weak default
    ["崴", "wai3", "wei1", 3, false], // ... not one with enough sentences
  ];
  for (const [ch, now, to, support, want] of cases) assert.equal(everydayAgrees(lexicon, opt, ch, now, to, support), want, `${ch} ${to} ${support}`);
});

test("a longer word holding a whole context row and reading it otherwise goes before the row", () => {
  const rows = [{ word: "得了", syls: ["de2", "le5"], at: 0, support: 5 }];
  const entries = [
    { word: "不得了", syls: ["bu4", "de2", "liao3"], freq: 3e-10, curated: true },
    { word: "免得了", syls: ["mian3", "de5", "le5"], freq: 1e-12 }, // rare and not curated
    { word: "得了吧", syls: ["de2", "le5", "ba5"], freq: 2e-9 }, // reads the row the same
  ];
  const { rows: out } = withGuardWords(rows, entries, { guardFreq: 1e-9, guardSupport: 2, holderFreq: 1e-9 }, new Set());
  assert.deepEqual(out.map((r) => r.word), ["不得了", "得了"]);
});

test("a context row that would cut a dictionary word at its edge goes just after that word", () => {
  const chars = new Map([["地", "de5"], ["区", "qu1"], ["的", "de5"], ["可", "ke3"], ["以", "yi3"], ["为", "wei4"], ["山", "shan1"], ["上", "shang4"], ["行", "xing2"]]);
  const rows = [
    { word: "区的", syls: ["qu1", "de5"], at: 0, support: 4 }, // 地区 reads 地 otherwise than alone
    { word: "可以", syls: ["ke3", "yi3"], at: 1, support: 4 }, // 以为 is a rarer word than 可以
    { word: "上的", syls: ["shang4", "de5"], at: 0, support: 3 }, // 山上 reads as its characters
    { word: "行的", syls: ["hang2", "de5"], at: 0, support: 2 }, // 行 differs where the words meet
  ];
  const entries = [
    { word: "地区", syls: ["di4", "qu1"], freq: 4e-8 },
    { word: "可以", syls: ["ke3", "yi3"], freq: 5e-6 },
    { word: "以为", syls: ["yi3", "wei2"], freq: 3e-7 },
    { word: "山上", syls: ["shan1", "shang4"], freq: 1e-8 },
    { word: "银行", syls: ["yin2", "xing2"], freq: 1e-7 },
  ];
  const opt = { guardFreq: 1e-9, guardSupport: 2, edgeFreq: 1e-9 };
  const { rows: front, yielded } = withGuardWords(rows, entries, opt, new Set(), chars);
  assert.deepEqual(front.map((r) => r.word), ["可以", "上的", "行的"]);
  assert.deepEqual(yielded.map((y) => [y.row.word, y.words]), [["区的", ["地区"]]]);
  const words = entries.filter((e) => e.word !== "可以" && e.word !== "山上");
  assert.deepEqual(afterEdgeWords([...front, ...words], yielded).map((r) => r.word), ["可以", "上的", "行的", "地区", "区的", "以为", "银行"]);
});

test("a row that fixes nothing yields to rarer words and to words reading the shared hanzi otherwise", () => {
  const chars = new Map([["还", "hai2"], ["给", "gei3"], ["了", "le5"], ["肮", "ang1"], ["脏", "zang4"], ["的", "de5"], ["心", "xin1"]]);
  const rows = [
    { word: "给了", syls: ["gei3", "le5"], at: 1, support: 4 }, // reads as alone: yields to the rare 还给
    { word: "脏的", syls: ["zang4", "de5"], at: 0, support: 2 }, // yields to 肮脏, which reads 脏 zāng
    { word: "心的", syls: ["xin1", "de5"], at: 1, support: 2 }, // no word to yield to
  ];
  const entries = [
    { word: "还给", syls: ["huan2", "gei3"], freq: 2.7e-10 },
    { word: "肮脏", syls: ["ang1", "zang1"], freq: 2.9e-10 },
    { word: "心的", syls: ["xin1", "de5"], freq: 3e-12 },
  ];
  const opt = { guardFreq: 1e-9, guardSupport: 2, edgeFreq: 1e-9, plainEdgeFreq: 1e-10 };
  const yieldedTo = (o) => withGuardWords(rows, entries, o, new Set(), chars).yielded.map((y) => [y.row.word, y.words]);
  assert.deepEqual(yieldedTo(opt), [["给了", ["还给"]]]);
  assert.deepEqual(yieldedTo({ ...opt, plainEdgeAny: true }), [["给了", ["还给"]], ["脏的", ["肮脏"]]]);
  assert.deepEqual(yieldedTo({ ...opt, plainEdgeFreq: 1e-9 }), []);
});

test("a context row that is a curated word read otherwise is left out", () => {
  const rows = [
    { word: "似的", syls: ["si4", "de5"], at: 0 },
    { word: "的话", syls: ["de5", "hua4"], at: 0 }, // agrees with the curated word
    { word: "目的", syls: ["mu4", "de5"], at: 1 }, // not curated
  ];
  const entries = [
    { word: "似的", syls: ["shi4", "de5"], curated: true },
    { word: "的话", syls: ["de5", "hua4"], curated: true },
    { word: "目的", syls: ["mu4", "di4"], curated: false },
  ];
  const { rows: kept, dropped } = withoutCuratedContradictions(rows, entries);
  assert.deepEqual(kept.map((r) => r.word), ["的话", "目的"]);
  assert.deepEqual(dropped.map((r) => r.word), ["似的"]);
});

test("a rare word read as its characters shields a neutral particle from a shorter row", () => {
  const chars = new Map([["默", "mo4"], ["地", "de5"], ["点", "dian3"], ["大", "da4"]]);
  const words = [{ word: "地点", syls: ["di4", "dian3"], freq: 2.4e-9 }];
  const entries = [
    ...words,
    { word: "默默地", syls: ["mo4", "mo4", "de5"], freq: 7.7e-10 }, // 地 de against the row's dì
    { word: "大地", syls: ["da4", "de5"], freq: 1e-10 }, // (reading made up) as long as the row and rarer: it ranks below the row
    { word: "点点", syls: ["dian3", "dian3"], freq: 1e-10 }, // agrees with the row where they meet
  ];
  const order = (o) => addShieldWords(entries, words, chars, { shieldFreq: 1e-9, ...o }).map((w) => w.word);
  assert.deepEqual(order({}), ["地点"]);
  assert.deepEqual(order({ particleShields: true }), ["默默地", "地点"]);
});

test("neutral heads: a word reads neutral where the words it heads and kHanyuPinlu agree", () => {
  const e = (word, reading, freq) => ({ word, syls: reading.split(" "), freq });
  const entries = [
    e("东西", "dong1 xi1", 1.9e-8), e("坏东西", "huai4 dong1 xi5", 1.9e-11), e("小东西", "xiao3 dong1 xi5", 8.2e-11),
    e("狗东西", "gou3 dong1 xi1", 5.9e-11), e("东西南北", "dong1 xi1 nan2 bei3", 9.6e-11),
    // the words it heads read it neutral, but kHanyuPinlu counts the toned reading more
    e("人家", "ren2 jia1", 8.3e-9), e("老人家", "lao3 ren2 jia5", 1e-9), e("别人家", "bie2 ren2 jia5", 1e-9),
    // kHanyuPinlu agrees, but only one word it heads reads it neutral
    e("瓜子", "gua1 zi3", 4.3e-10), e("嗑瓜子", "ke4 gua1 zi5", 1e-11),
  ];
  const pinlu = new Map([["西", new Map([["xi5", 902], ["xi1", 738]])], ["家", new Map([["jia1", 4719], ["jia5", 461]])], ["子", new Map([["zi5", 6853], ["zi3", 1114]])]]);
  const { entries: out, changed } = neutralHeadWords(entries, { pinlu });
  assert.deepEqual(changed, [{ word: "东西", from: "dong1 xi1", to: "dong1 xi5" }]);
  assert.deepEqual(out.find((x) => x.word === "东西南北").syls, ["dong1", "xi1", "nan2", "bei3"]);
});
