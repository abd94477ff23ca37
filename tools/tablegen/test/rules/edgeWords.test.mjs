import test from "node:test";
import assert from "node:assert/strict";
import { applyRules, charsOf, entry, words } from "./fixture.mjs";

test("a context row that would cut a dictionary word at its edge goes just after that word", () => {
  const chars = charsOf({
    地: "de5",
    区: "qu1",
    的: "de5",
    可: "ke3",
    以: "yi3",
    为: "wei4",
    山: "shan1",
    上: "shang4",
    行: "xing2",
    银: "yin2",
  });
  const contextRows = [
    { word: "区的", syls: ["qu1", "de5"], at: 0, support: 4 }, // 地区 reads 地 otherwise than alone
    { word: "可以", syls: ["ke3", "yi3"], at: 1, support: 4 }, // 以为 is a rarer word than 可以
    { word: "上的", syls: ["shang4", "de5"], at: 0, support: 3 }, // 山上 reads as its characters
    { word: "行的", syls: ["hang2", "de5"], at: 0, support: 2 }, // 行 differs where the words meet
  ];
  const entries = [
    entry("地区", "di4 qu1", 4e-8),
    entry("可以", "ke3 yi3", 5e-6),
    entry("以为", "yi3 wei2", 3e-7),
    entry("山上", "shan1 shang4", 1e-8),
    entry("银行", "yin2 xing2", 1e-7),
  ];
  const dictionary = entries.filter((e) => e.word !== "可以" && e.word !== "山上");
  const r = applyRules(["edgeWords", "placeRows"], { contextRows, words: dictionary, entries, chars });
  assert.deepEqual(
    r.yielded.map((y) => [y.row.word, y.words]),
    [["区的", ["地区"]]],
  );
  assert.deepEqual(words(r.rows), ["可以", "上的", "行的", "地区", "区的", "以为", "银行"]);
});
