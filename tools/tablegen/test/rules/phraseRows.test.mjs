import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, read, words } from "./fixture.mjs";

const chars = charsOf({
  玩: "wan2",
  得: "de2",
  很: "hen3",
  开: "kai1",
  心: "xin1",
  跑: "pao3",
  快: "kuai4",
  说: "shuo1",
  好: "hao3",
  写: "xie3",
  获: "huo4",
  多: "duo1",
  慢: "man4",
  地: "di4",
  走: "zou3",
  静: "jing4",
  悄: "qiao1",
  不: "bu4",
});
const phrases = [
  entry("玩得很开心", "wan2 de5 hen3 kai1 xin1"),
  entry("跑得很快", "pao3 de5 hen3 kuai4"),
  entry("说得很好", "shuo1 de5 hen3 hao3"),
  entry("慢慢地走", "man4 man4 de5 zou3"),
  entry("静静地走", "jing4 jing4 de5 zou3"),
  entry("悄悄地走", "qiao1 qiao1 de5 zou3"),
  entry("慢慢", "man4 man5"),
  entry("获得", "huo4 de2"),
];

test("a hanzi no two-hanzi word holds reads as the phrases read it, after the dictionary words", () => {
  const r = build(["phraseRows"], { chars, entries: phrases });
  assert.equal(read(r, "写得很"), "xie3 de5 hen3");
  assert.equal(read(r, "获得很多"), "huo4 de2 hen3 duo1"); // the word read as its characters goes first
  assert.equal(read(r, "慢慢地"), "man4 man5 de5"); // AA地 for the doubled dictionary word, as it reads
  assert.ok(words(r.rows).indexOf("慢慢地") < words(r.rows).indexOf("慢慢"));
});

test("too few phrases make no row, and 一/不 pairs are left out", () => {
  const few = build(["phraseRows"], { chars, entries: phrases.slice(0, 2) });
  assert.equal(read(few, "写得很"), "xie3 de2 hen3");
  const bu = ["不得很好", "不得很多", "不得很快"].map((w) =>
    entry(w, "bu2 de5 hen3 x1".replace("x1", w[3] === "好" ? "hao3" : w[3] === "多" ? "duo1" : "kuai4")),
  );
  assert.ok(!words(build(["phraseRows"], { chars, entries: bu }).rows).includes("不得"));
});
