import test from "node:test";
import assert from "node:assert/strict";
import { applyRules, entry, words } from "./fixture.mjs";

test("a frequent word reading a weak row's polyphone otherwise goes just before the first such row", () => {
  const contextRows = [
    { word: "长会", syls: ["chang2", "hui4"], at: 0, support: 1 }, // 委员长 ends with its start and reads 长 zhǎng
    { word: "长的", syls: ["chang2", "de5"], at: 0, support: 1 }, // 委员长 is placed already
    { word: "长跑", syls: ["chang2", "pao3"], at: 0, support: 3 }, // enough support: no guard word
    { word: "成长", syls: ["cheng2", "zhang3"], at: 1, support: 1 }, // 长成 reads 长 as the row does
  ];
  const entries = [
    entry("委员长", "wei3 yuan2 zhang3", 1e-8),
    entry("队长", "dui4 zhang3", 1e-10), // too rare
    entry("长成", "zhang3 cheng2", 1e-8),
    entry("班长", "ban1 zhang3", 1e-8),
  ];
  const r = applyRules(["guardWords", "placeRows"], { contextRows, entries });
  assert.deepEqual(words(r.rows), ["委员长", "班长", "长会", "长的", "长跑", "成长"]);
});
