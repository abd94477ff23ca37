import test from "node:test";
import assert from "node:assert/strict";
import { applyRules, entry, words } from "./fixture.mjs";

test("context rows first with their guard words, then the words; a yielding row after the last word it yields to", () => {
  const row = (word, syls) => ({ word, syls: syls.split(" "), at: 0, support: 2 });
  const contextRows = [
    row("区的", "qu1 de5"),
    row("行长", "hang2 zhang3"),
    row("银行", "yin2 hang2"),
    row("头发", "tou2 fa5"),
  ];
  const dictionary = [entry("地区", "di4 qu1"), entry("银行", "yin2 xing2"), entry("工地", "gong1 di4")];
  const rowYields = new Map([
    [contextRows[0], ["地区", "工地"]],
    [contextRows[2], ["地区"]],
    [contextRows[3], ["理发"]],
  ]);
  const guard = (r, placed, out) => {
    if (r.word === "行长" && !placed.has("董事长")) {
      placed.add("董事长");
      out.push(entry("董事长", "dong3 shi4 zhang3"));
    }
  };
  const r = applyRules(["placeRows"], { contextRows, words: dictionary, rowYields, rowGuards: [guard] });
  // 银行 the row takes the word's place; 头发 yields to no row and is left out
  assert.deepEqual(words(r.rows), ["董事长", "行长", "地区", "银行", "工地", "区的"]);
  assert.deepEqual(words(r.guards), ["董事长"]);
  assert.equal(r.rows[3].syls.join(" "), "yin2 hang2");
});
