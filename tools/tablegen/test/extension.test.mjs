// The extension table from the committed Unihan excerpt and the stored tables.
import test from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { HERE, loadUnihanExcerpt } from "../lib/sources.mjs";
import { loadStoredTables } from "../lib/stored.mjs";
import { buildExtension, extensionBytes, UNIHAN_EXTENSION } from "../lib/extension.mjs";

const TABLES = path.resolve(HERE, "..", "..", "tables");
const { chars } = loadStoredTables(TABLES);
const { rows } = buildExtension({ unihan: loadUnihanExcerpt(UNIHAN_EXTENSION), chars });
const byChar = new Map(rows.map((r) => [r.ch, r]));

test("one hanzi of each range gets its syllable, compatibility ideographs their unified one's", () => {
  for (const [ch, toneless, toned] of [
    ["〇", "Ling", "Líng"], // U+3007
    ["㐀", "Qiu", "Qiū"], // Extension A
    ["䶮", "Yan", "Yǎn"],
    ["鿍", "Gang", "Gàng"], // after U+9FA5
    ["\u{20000}", "He", "Hē"], // Extension B
    ["\u{2A6A5}", "Zhe", "Zhé"],
    ["\uF900", "Qi", "Qǐ"], // 豈, read as U+8C48 of the six tables
    ["\u{2F800}", "Li", "Lì"], // read as U+4E3D
  ])
    assert.deepEqual(byChar.get(ch), { ch, toneless, toned }, ch);
});

test("no hanzi of the six tables, each hanzi once, by code point", () => {
  const cps = rows.map((r) => r.ch.codePointAt(0));
  assert.ok(cps.every((cp, i) => i === 0 || cp > cps[i - 1]));
  assert.ok(cps.every((cp) => cp < 0x4e00 || (cp > 0x9fa5 && cp !== 0xfffd)));
});

test("stored as UTF-8 rows of hanzi, toneless and toned syllable, each ended by CR LF", () => {
  const bytes = extensionBytes([byChar.get("〇"), byChar.get("\u{20000}")]);
  assert.equal(bytes.toString("utf8"), "〇\tLing\tLíng\r\n\u{20000}\tHe\tHē\r\n");
});
