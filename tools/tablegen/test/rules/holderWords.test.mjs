import test from "node:test";
import assert from "node:assert/strict";
import { applyRules, entry, words } from "./fixture.mjs";

test("a longer word holding a whole context row and reading it otherwise goes before the row", () => {
  const contextRows = [{ word: "得了", syls: ["de2", "le5"], at: 0, support: 5 }];
  const entries = [
    entry("不得了", "bu4 de2 liao3", 3e-10, true),
    entry("免得了", "mian3 de5 le5", 1e-12), // rare and not curated
    entry("得了吧", "de2 le5 ba5", 2e-9), // reads the row the same
  ];
  const r = applyRules(["holderWords", "placeRows"], { contextRows, entries });
  assert.deepEqual(words(r.rows), ["不得了", "得了"]);
  assert.deepEqual(words(r.guards), ["不得了"]);
});
