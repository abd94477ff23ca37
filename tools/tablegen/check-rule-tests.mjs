// Checks that each rule's test fails without the rule: for every module of rules/, a copy of
// the generator in which that rule's `apply` returns the state it is given runs
// test/rules/<rule>.test.mjs, which must fail.
//   node check-rule-tests.mjs [rule ...]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { HERE } from "./lib/sources.mjs";

const names = process.argv.slice(2).length
  ? process.argv.slice(2)
  : fs.readdirSync(path.join(HERE, "rules")).map((f) => f.replace(/\.mjs$/, ""));
const copy = fs.mkdtempSync(path.join(os.tmpdir(), "tablegen-"));
for (const dir of ["lib", "rules", "test"]) fs.cpSync(path.join(HERE, dir), path.join(copy, dir), { recursive: true });
fs.copyFileSync(path.join(HERE, "package.json"), path.join(copy, "package.json"));
fs.symlinkSync(path.join(HERE, "node_modules"), path.join(copy, "node_modules"));
fs.symlinkSync(path.join(HERE, "data"), path.join(copy, "data"));
let bad = 0;
for (const name of names) {
  const file = path.join(copy, "rules", `${name}.mjs`),
    text = fs.readFileSync(path.join(HERE, "rules", `${name}.mjs`), "utf8");
  if (!text.includes("export function apply(")) throw new Error(`rules/${name}.mjs has no apply`);
  fs.writeFileSync(
    file,
    text.replace(
      "export function apply(",
      "export function apply(state) {\n  return state;\n}\nexport function applied(",
    ),
  );
  const run = spawnSync(process.execPath, ["--test", path.join(copy, "test", "rules", `${name}.test.mjs`)], {
    cwd: copy,
    encoding: "utf8",
  });
  fs.writeFileSync(file, text);
  const failed = run.status !== 0;
  if (!failed) bad++;
  console.log(`${name}: ${failed ? "fails without the rule" : "PASSES without the rule"}`);
}
fs.rmSync(copy, { recursive: true });
if (bad) process.exit(1);
