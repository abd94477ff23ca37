import { test } from "node:test";
import assert from "node:assert/strict";
import { buildSurnames, surnamesText, loadPinyinProSurnames } from "../lib/surnames.mjs";

test("surnames: readings spelled as the tables spell them, keys in code point order", () => {
  const rows = buildSurnames({ 尉迟: "yù chí", 单: "shàn", 曾: "zēng" }, { 尉: "wèi" });
  assert.equal(surnamesText(rows), "单\tshàn\n尉\twèi\n尉迟\tyù chí\n曾\tzēng\n");
});

test("surnames: an addition replaces the source's reading", () => {
  const rows = buildSurnames({ 单: "dān" }, { 单: "shàn" });
  assert.deepEqual(rows, [{ key: "单", keys: ["shan4"] }]);
});

test("surnames: refuses what the table cannot hold", () => {
  assert.throws(() => buildSurnames({ 欧阳: "ōu" }, {}), /1 syllables for 2 hanzi/);
  assert.throws(() => buildSurnames({ 司马相: "sī mǎ xiàng" }, {}), /one or two hanzi/);
  assert.throws(() => buildSurnames({ 㐀: "qiū" }, {}), /one or two hanzi/);
  assert.throws(() => buildSurnames({ 单: "xyz" }, {}), /surname 单/);
});

test("surnames: the pinned list with the additions gives the readings of names", async () => {
  const rows = new Map(buildSurnames(await loadPinyinProSurnames()).map((r) => [r.key, r.keys.join(" ")]));
  const expected = {
    单: "shan4",
    曾: "zeng1",
    查: "zha1",
    解: "xie4",
    仇: "qiu2",
    区: "ou1",
    朴: "piao2",
    盖: "ge3",
    覃: "qin2",
    缪: "miao4",
    翟: "zhai2",
    尉: "wei4",
    乐: "yue4",
    卜: "bu3",
    尉迟: "yu4 chi2",
    万俟: "mo4 qi2",
    单于: "chan2 yu2",
    长孙: "zhang3 sun1",
    澹台: "tan2 tai2",
    令狐: "ling2 hu2",
  };
  for (const [key, keys] of Object.entries(expected)) assert.equal(rows.get(key), keys, key);
});
