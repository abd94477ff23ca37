import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, entry, read } from "./fixture.mjs";

test("word rows get their traditional spellings where those would read otherwise", () => {
  const chars = charsOf({
    银: "yin2",
    行: "xing2",
    銀: "yin2",
    头: "tou2",
    發: "fa1",
    发: "fa1",
    頭: "tou2",
    长: "chang2",
    長: "zhang3",
  });
  const traditional = new Map([
    ["银行", ["銀行"]],
    ["头发", ["頭發", "頭髮"]],
    ["长行", ["長行"]],
  ]);
  const entries = [
    entry("银行", "yin2 hang2", 1e-7),
    entry("头发", "tou2 fa5", 1e-12), // rare
    entry("长行", "chang2 hang2", 1e-7), // 長 alone reads zhǎng: the spelling reads otherwise there too
  ];
  const lexicon = { traditionalSpellings: (w) => traditional.get(w) ?? [] };
  const r = build(["traditionalRows"], { chars, entries, lexicon });
  assert.equal(read(r, "銀行"), "yin2 hang2");
  assert.equal(read(r, "長行"), "chang2 hang2");
  assert.equal(read(r, "頭發"), "tou2 fa1");
  assert.ok(r.rows.filter((x) => x.traditional).every((x) => x.word !== "頭發"));
});
