import test from "node:test";
import assert from "node:assert/strict";
import { build, charsOf, read, sentence } from "./fixture.mjs";

// 茜 reads qiàn in 茜草 (six sentences) and xī in names, each name once: the majority keeps qiàn,
// but the context rows cover 茜草, so on held-out parts only the names are left to 茜 alone.
test("a default chosen on held-out parts replaces the majority where rows cover the majority's contexts", () => {
  const sentences = [
    ...Array.from({ length: 6 }, (_, i) => sentence(i, "茜草", 0, "qian4")),
    ...["李茜", "王茜", "张茜", "赵茜", "刘茜"].map((run, i) => sentence(6 + i, run, 1, "xi1")),
  ];
  const chars = charsOf({ 茜: "qian4", 草: "cao3", 李: "li3", 王: "wang2", 张: "zhang1", 赵: "zhao4", 刘: "liu2" });
  const rules = ["learnDefaults", "learnContextRows", "heldOutDefaults"];
  const r = build(rules, { sentences, chars, set: { innerFolds: 3, innerStride: 1 } });
  assert.equal(r.chars.get("茜"), "xi1");
  assert.deepEqual(r.defaults, [{ ch: "茜", from: "qian4", to: "xi1", heldOut: true }]);
  assert.equal(read(r, "茜草"), "qian4 cao3"); // learned again as a context row
  assert.equal(read(r, "王茜"), "wang2 xi1");
});
