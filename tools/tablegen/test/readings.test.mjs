// The readings table: node --test test/
import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import iconv from "iconv-lite";
import { HERE } from "../lib/sources.mjs";
import { buildReadings, readingsBytes, readingsTable, wordReadings, READINGS_FILE } from "../lib/readings.mjs";

const TABLES = path.resolve(HERE, "..", "..", "tables");

test("readings come counted first, then by source, each once, unspellable ones reported", () => {
  const { rows, skipped } = buildReadings({
    hanzi: ["行", "嗯", "一"],
    chars: new Map([
      ["行", "xing2"],
      ["嗯", "en4"],
      ["一", "yi1"],
    ]),
    words: wordReadings([
      { word: "一个", syls: ["yi2", "ge4"] },
      { word: "一样", syls: ["yi2", "yang4"] },
      { word: "看一看", syls: ["kan4", "yi5", "kan4"] },
      { word: "银行", syls: ["yin2", "hang2"] },
    ]),
    pinyinPro: new Map([
      ["行", ["xíng", "háng", "hàng", "héng"]],
      ["嗯", ["ǹg", "ńg", "hng"]],
      ["一", ["yī"]],
    ]),
    unihan: new Map([["行", { kMandarin: ["xíng"], kHanyuPinyin: ["háng", "xìng", "u:e"] }]]),
    pinlu: new Map([
      [
        "行",
        new Map([
          ["hang2", 900],
          ["xing2", 1200],
        ]),
      ],
      ["一", new Map([["yi1", 10]])],
    ]),
  });
  assert.deepEqual(
    rows.map((r) => `${r.ch} ${r.keys.join(" ")}`),
    [
      "一 yi1 yi2 yi5", // in two word rows before one
      "嗯 en4 en2", // the single-character reading first, syllabic ng spelled en
      "行 xing2 hang2 hang4 heng2 xing4", // kHanyuPinlu's counts, pinyin-pro, kHanyuPinyin last
    ],
  );
  assert.deepEqual(
    skipped.map((s) => `${s.ch} ${s.raw}`),
    ["嗯 hng", "行 u:e"],
  );
  assert.throws(
    () =>
      buildReadings({
        hanzi: ["丂"],
        chars: new Map(),
        words: new Map(),
        pinyinPro: new Map(),
        unihan: new Map(),
        pinlu: new Map(),
      }),
    /丂: no reading/,
  );
});

test("stored as code page 936 lines of hanzi, TAB and lower-case toned syllables", () => {
  const bytes = readingsBytes([
    { ch: "略", keys: ["lve4"].map((k) => k.replace("v", "ü")) },
    { ch: "吗", keys: ["ma5", "ma3"] },
    { ch: "呣", keys: ["m5"] },
  ]);
  assert.equal(iconv.decode(bytes, "cp936"), "略\tlüè\r\n吗\tma mǎ\r\n呣\tm");
  assert.equal(bytes[bytes.length - 1], "m".charCodeAt(0)); // no line break after the last item
});

// The committed table is the one the sources and the committed six tables give; every hanzi
// holds its single-character reading and every reading a word row gives it.
test("the committed readings table is up to date and covers the tables", async () => {
  const table = await readingsTable(TABLES);
  const committed = fs.readFileSync(path.join(TABLES, READINGS_FILE));
  assert.ok(committed.equals(table.bytes), `${READINGS_FILE} is out of date: run node readings.mjs`);
  assert.equal(table.hanzi, 0x9fa5 - 0x4e00 + 1);
  const lines = iconv.decode(committed, "cp936").split("\r\n");
  const readingsOf = new Map(lines.map((l) => [l.split("\t")[0], l.split("\t")[1].split(" ")]));
  assert.deepEqual(readingsOf.get("行").slice(0, 2), ["xíng", "háng"]);
  assert.ok(readingsOf.get("了").includes("liǎo") && readingsOf.get("了")[0] === "le");
});
