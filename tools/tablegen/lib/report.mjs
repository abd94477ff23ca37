// REPORT.md: what the generator built, from what, and how well it does.
import fs from "node:fs";
import { fileURLToPath } from "node:url";
import { RULES } from "./recipe.mjs";

// The rules of the 一/不 step, as written at the top of yibu.mjs.
function yiBuRules() {
  const text = fs.readFileSync(fileURLToPath(new URL("./yibu.mjs", import.meta.url)), "utf8").split("\n");
  const out = [];
  for (const line of text) {
    if (!line.startsWith("//")) break;
    out.push(line.replace(/^\/\/ ?/, ""));
  }
  return out;
}

const pct = (x) => (100 * x).toFixed(2);
const num = (x) => x.toLocaleString("en-US");
const signed = (x) => `${x >= 0 ? "+" : ""}${(100 * x).toFixed(1)} %`;

function topErrors(errors, n) {
  const c = new Map();
  for (const e of errors) {
    const k = `${e.target} | ${e.label} | ${e.got ?? "-"}`;
    c.set(k, (c.get(k) || 0) + 1);
  }
  return [...c].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1)).slice(0, n);
}

// Each rule of the recipe in order: its description, its parameters as shipped, and the ladder
// step that added it with its figure.
function ruleSections(r) {
  const o = r.shippedRecipe,
    L = [];
  L.push("## The rules, in the order the recipe applies them", "");
  L.push(
    "Each rule is a module of `rules/`. With each: its parameters as shipped, and the step of the cross-validated ladder",
  );
  L.push("below that added it to the recipe (k-fold toned accuracy, and the change from the step before).", "");
  const ladder = r.steps.filter((s) => !s.name.startsWith("not shipped"));
  for (const rule of RULES) {
    L.push(`### ${rule.name}`, "", rule.description, "");
    const params = Object.keys(rule.params).map((k) => `\`${k}\` = ${JSON.stringify(o[k])}`);
    if (params.length) L.push(`Parameters: ${params.join(", ")}.`, "");
    if (!rule.always && !o.rules.includes(rule.name)) {
      L.push("Not in the shipped recipe.", "");
      continue;
    }
    const i = rule.always ? 0 : ladder.findIndex((s) => s.recipe.rules.includes(rule.name));
    const s = ladder[i],
      d = i > 0 ? ` (${(100 * (s.toned - ladder[i - 1].toned)).toFixed(2).replace(/^(?!-)/, "+")} points)` : "";
    L.push(
      `${rule.always ? "In every recipe, from the first step" : "Measured at the step"} "${s.name}": ${pct(s.toned)} % toned${d}.`,
      "",
    );
  }
  return L;
}

export function writeReport(file, r) {
  const o = r.shippedRecipe;
  const L = [];
  L.push("# Table generator report", "");
  L.push("Written by `node generate.mjs`; do not edit. All figures are reproducible from the pinned inputs.", "");
  L.push("## Tables", "", "| table | items | stored bytes |", "|---|---|---|");
  for (const [name, b] of Object.entries(r.bytes))
    L.push(`| ${name} | ${num(r.tables[name].length)} | ${num(b.length)} |`);
  const total = Object.values(r.bytes).reduce((n, b) => n + b.length, 0);
  L.push(`| total | | ${num(total)} |`, "");
  const b = r.baseline,
    rowsNow = r.tables.MuchWord.length;
  L.push(
    "Before everyday evidence, guard and shadow words and traditional rows: " +
      `${num(b.wordRows)} word rows, ${num(b.bytes)} bytes; ` +
      `now ${num(rowsNow)} word rows (${signed(rowsNow / b.wordRows - 1)}), ` +
      `${num(total)} bytes (${signed(total / b.bytes - 1)}); the goal is within 20 %.`,
    "",
  );
  const src = new Map();
  for (const s of r.charSource.values()) src.set(s, (src.get(s) || 0) + 1);
  const phraseRows = r.recipe.rows.filter((p) => p.phrase).length,
    phraseShields = r.recipe.rows.filter((p) => p.phraseShield).length;
  const trad = r.recipe.rows.filter((p) => p.traditional).length;
  L.push(
    `Word rows: ${num(r.recipe.guards.length)} guard words, then ` +
      `${num(r.recipe.contextRows.length)} context rows, ` +
      `then ${num(r.recipe.rows.length - r.recipe.contextRows.length - phraseRows - phraseShields)} dictionary words, ` +
      `then ${num(phraseShields)} dictionary words guarding ${num(phraseRows)} phrase rows, then the phrase rows; ` +
      `${num(r.recipe.yielded.length)} context rows stand after the dictionary word they would cut instead ` +
      `(edge words below); ${num(trad)} of all these are traditional spellings, each right after its simplified row.`,
  );
  L.push(
    "Single-character readings: " +
      [...src].map(([k, v]) => `${num(v)} from ${k}`).join(", ") +
      `; ${num(r.recipe.defaults.length)} replaced by a label of the annotated sentences ` +
      `(${num(r.recipe.defaults.filter((d) => d.heldOut).length)} of them chosen on held-out parts).`,
  );
  L.push(`Everyday defaults (kHanyuPinlu): ${r.recipe.everyday.map((c) => `${c.ch} ${c.from}→${c.to}`).join(", ")}.`);
  L.push(`Shadow words left out: ${[...r.recipe.shadows].join(" ")}.`);
  const pv = r.previous,
    rowsPrev = pv.wordRows;
  L.push(
    `Before the frames for the frequent polyphones: ${num(rowsPrev)} word rows, ${num(pv.bytes)} bytes; ` +
      `now ${signed(rowsNow / rowsPrev - 1)} rows, ${signed(total / pv.bytes - 1)} bytes.`,
  );
  L.push(
    `Dictionary: ${num(r.stats.curated)} curated words (pinyin-pro), ${num(r.stats.complete)} entries of complete.json; ` +
      `${num(r.stats.skippedShape)} entries skipped (one hanzi, or a character outside U+4E00..U+9FA5).`,
    "",
  );
  L.push("## The frequent polyphones: frames and evidence against learned rows", "");
  L.push(
    `For 为 得 地 了 着 还 长 行 只 当 应 干 啦 and the learned rows around them, the everyday reading is decided in the places`,
  );
  L.push(
    "below; each is a step of the cross-validated table further down, and none is chosen by the prose fixture.",
    "",
  );
  L.push(
    `- **Strong evidence for a learned default against an everyday one.** Where a hanzi's single-character reading is its`,
  );
  L.push(
    `  everyday default (kHanyuPinlu's most counted reading, see above) and kHanyuPinlu counts that reading at least`,
  );
  L.push(
    `  ${num(o.everydayCommon)} times, a default learned from the annotated sentences replaces it only with at least ${o.everydayStrong}`,
  );
  L.push(
    "  sentences behind it (weighted support, as the defaults count). The sentences are encyclopedia text: a free 地 there is mostly",
  );
  L.push(
    "  a place (等地, 两地, 驻地), in ordinary text mostly the adverbial particle (慢慢地走, 打旋地往外). The place words are",
  );
  L.push(
    "  dictionary words and become rows once 地 reads de. Below that count (卷, 茄, 哩, 哇 ...) the sentences decide as",
  );
  L.push(
    "  before: both numbers were set by hand, and cross-validation showed that applying the rule to rarer readings costs",
  );
  L.push(
    "  accuracy (卷, 茄, 哩, 哇, 舍 lose about 30 sentences). Refused in the shipped recipe: " +
      (r.recipe.strongRefused.length
        ? r.recipe.strongRefused
            .map(
              (x) =>
                `${x.ch} ${x.now} kept against ${x.to} ` +
                `(${+x.support.toFixed(1)} ${+x.support.toFixed(1) === 1 ? "sentence" : "sentences"}` +
                `${x.heldOut ? ", held-out parts" : ""})`,
            )
            .join(", ")
        : "none") +
      ".",
  );
  const refused = (list) =>
    list.length
      ? list
          .map(
            (x) =>
              `${x.ch} ${x.now} kept against ${x.to} (${+x.support.toFixed(1)}${x.heldOut ? ", held-out parts" : ""})`,
          )
          .join(", ")
      : "none";
  L.push(
    "- **Everyday sources agreeing against a learned default.** Where a hanzi's single-character reading is still the curated",
  );
  L.push(
    "  one, the word sources' phrases give it more of their frequency where the hanzi stands free than the learned reading,",
  );
  L.push(
    `  and kHanyuPinlu counts the learned reading less than ${o.pinluGuard} times as often, the learned default is refused however`,
  );
  L.push(
    `  many sentences support it (for a hanzi kHanyuPinlu does not count, the phrases refuse defaults with fewer than ${o.pinluStrong}`,
  );
  L.push(
    "  sentences). Three sources written for ordinary use agree against encyclopedia sentences, which read 攒 cuán and",
  );
  L.push(
    "  劲 jìng far more often than ordinary text does. Refused in the shipped recipe (sentences behind the learned default): " +
      refused(r.recipe.agreeRefused) +
      ".",
  );
  L.push(
    `- **Holder words.** A context row is learned from sentences in which a longer word holding it was not written; a curated`,
  );
  L.push(
    `  word, or a complete.json word from frequency ${o.holderFreq}, that holds a whole context row and reads any of its hanzi`,
  );
  L.push(
    "  otherwise goes just before that row whatever the row's support (不得了 bù dé liǎo before the row 得了 dé le).",
  );
  L.push(
    `- **Edge words.** A context row must not cut a dictionary word it shares only an edge with: where a curated word, or a`,
  );
  L.push(
    `  complete.json word from frequency ${o.edgeFreq}, starts with the end of the row or ends with its start, reads the shared`,
  );
  L.push(
    "  hanzi as the row does and its other hanzi otherwise than they read alone, and the dictionary order would put it before",
  );
  L.push(
    "  the row's own word (longer, or more frequent; a row that is no word counts as frequency 0), the row goes just after that",
  );
  L.push(
    "  word: 区的 qū de after 地区 dì qū, so that 地区的 keeps dì; 上的 after 地上, so that 把地上的纸 keeps dì; 可以 stays before",
  );
  L.push(
    `  the rarer 以为, so that 可以为 reads wèi. Rows moved in the shipped recipe: ${num(r.recipe.yielded.length)}.`,
  );
  L.push(
    "- **Rows that fix nothing.** A context row that reads every hanzi as it reads alone only keeps a stretch from a",
  );
  L.push(
    `  less reliable row, so it also yields to words from frequency ${o.plainEdgeFreq} that it would cut at an edge, and to`,
  );
  L.push(
    "  words that read the shared hanzi otherwise: 给了 after 还给 (还给了 keeps huán), 脏的 after 肮脏 (肮脏的 āng zāng de),",
  );
  L.push(
    "  据了 after 了解. A context row whose stretch is a curated word and that reads it otherwise is left out: " +
      (r.recipe.curatedRows.map((x) => `${x.word} ${x.syls.join(" ")}`).join(", ") || "none") +
      ".",
  );
  L.push("  似的 sì de was learned from 类似的 and 相似的, where the longer word decides anyway.");
  L.push(
    "- **Neutral particles.** A dictionary word read as its characters becomes a shield word at any frequency where a row",
  );
  L.push(
    "  below it gives a full tone to a hanzi it reads in the neutral tone: 默默地 before 地点 (默默地点头 keeps de), 悠闲地",
  );
  L.push("  before 闲地, 围着 before 着火.");
  const heads = r.recipe.neutralHeads;
  L.push(
    "- **Neutral heads.** A two-hanzi word reads its second hanzi in the neutral tone where at least two three-hanzi words",
  );
  L.push(
    "  that end with it read it so, with more of their frequency than those keeping the tone, and kHanyuPinlu counts the",
  );
  L.push(
    "  neutral reading of that hanzi more often than the toned one: " +
      (heads.map((h) => `${h.word} ${h.from} → ${h.to}`).join(", ") || "none") +
      ".",
  );
  L.push(
    '  东西 is the everyday "thing" (坏东西, 小东西, 老东西 ... dōng xi; kHanyuPinlu 西 xi 902, xī 738); 东西南北 keeps xī.',
  );
  L.push(
    "- **Neutral tones.** Where a word source reads a hanzi in the neutral tone and the sentences give it a full tone, the",
  );
  L.push(
    "  word's neutral tone stands only where kHanyuPinlu counts that neutral reading for the hanzi (看着 zhe, 认识 shi);",
  );
  L.push(
    "  elsewhere the context rows learn the sentences' reading (枇杷 pí pá, 荸荠 bí qí: kHanyuPinlu does not count 杷, 荠).",
  );
  const de = r.recipe.complements.filter((w) => w.word[1] === "得"),
    di = r.recipe.complements.filter((w) => w.word[1] === "地");
  L.push(
    `- **Verb + 得 + complement.** complete.json lists ${num(de.length)} two-hanzi words "X得" read dé that are not curated`,
  );
  L.push(
    "  and that it gives no use for (its lowest frequency), or that are rare and whose X the phrases of the word sources",
  );
  L.push(
    "  write with the complement particle (打得火热). Ordinary text writes them as a verb or adjective with its complement",
  );
  L.push(
    "  (喝得很多, 累得要死), so they are left out and 得 takes its everyday default de: " +
      de
        .slice(0, 40)
        .map((w) => w.word)
        .join(" ") +
      (de.length > 40 ? " ..." : "") +
      ".",
  );
  L.push(
    `  The same goes for ${num(di.length)} words "X地" read dì that complete.json gives no use (the phrases do not decide here: 满地,`,
  );
  L.push(
    "  平地 are real place words): " +
      di
        .slice(0, 40)
        .map((w) => w.word)
        .join(" ") +
      (di.length > 40 ? " ..." : "") +
      ".",
  );
  const frames = r.recipe.rows.filter((x) => x.frame && !x.traditional);
  L.push(
    `- **Frame rows** (\`lib/frames.mjs\`): a closed class of neighbours that decides a polyphone, written out as rows after the`,
  );
  L.push(
    "  dictionary words (with the phrase rows and their guarding words: 这只 does not take 这只是, 只是 goes first). A row is",
  );
  L.push("  kept where kHanyuPinlu counts its reading, the word sources' phrases that hold it agree (>= half of their");
  L.push(
    "  frequency), and the training sentences it decides do not read it otherwise more often; rows that repeat the",
  );
  L.push("  single-character reading are not written (with 长 at zhǎng, 长出 and 长满 need no row). Shipped:");
  const byFrame = new Map();
  for (const x of frames) {
    if (!byFrame.has(x.frame)) byFrame.set(x.frame, []);
    byFrame.get(x.frame).push(`${x.word} ${x.syls.join(" ")}`);
  }
  for (const [f, list] of byFrame) L.push(`  - ${f}: ${list.join(", ")}`);
  L.push(
    "- **Needing no new row:** 了 and 啦 read le and la unless a word says otherwise (sentence-final 了/啦 included); 得 and",
  );
  L.push(
    "  地 read de (see above); 着 reads zhe; 干 reads gàn (the everyday default of a near tie, see above); 儿 reads the erhua",
  );
  L.push(
    "  er; 为 keeps wèi with the wéi of 成为, 认为, 作为, 称为, 以为, 分为, 改为 ... from the dictionary words. 行, 当, 应 and",
  );
  L.push(
    "  以 + noun + 为 have no frame (no closed class of neighbours decides them well enough to write out); the dictionary",
  );
  L.push("  words and learned rows decide them as before.", "");
  L.push("## Readings left out: no Hanyu Pinyin syllable", "");
  L.push(
    "The tables hold only the syllables of `SYLLABLES` in `lib/syllable.mjs` (the loader refuses any other). A source word",
  );
  L.push(
    "with another syllable is left out of that source (a later source may still give the word); an annotated sentence",
  );
  L.push("whose label is no such syllable is left out of learning and of the accuracy figures.", "");
  L.push("| source | item | reading |", "|---|---|---|");
  for (const s of r.stats.skippedSyllable) L.push(`| ${s.where} word | ${s.word} | ${s.reading} |`);
  for (const s of r.unspellable) L.push(`| CPP dev sentence ${s.index + 1} | ${s.target} in ${s.text} | ${s.label} |`);
  for (const s of r.stats.pinluSkipped) L.push(`| Unihan kHanyuPinlu | ${s.ch} | ${s.raw} (${s.n}) |`);
  L.push("");
  L.push("## Inputs (SHA-256)", "", "| input | sha256 |", "|---|---|");
  for (const i of r.inputs) L.push(`| ${i.name} | \`${i.hash}\` |`);
  L.push("");
  L.push(...ruleSections(r));
  L.push(`## Accuracy on the CPP dev sentences, ${r.K}-fold cross-validated`, "");
  L.push(
    `Sentence i belongs to fold i mod ${r.K}; every learned row comes from the other four folds only. Each figure is the share of`,
  );
  L.push(
    "the labelled polyphones whose syllable is right (toned: letters and tone; toneless: letters only). Rows and bytes are",
  );
  L.push("the mean word-table rows and total stored bytes of the six tables over the folds.", "");
  L.push("| recipe step | k-fold toned % | k-fold toneless % | word rows | bytes |", "|---|---|---|---|---|");
  for (const s of r.steps)
    L.push(`| ${s.name} | ${pct(s.toned)} | ${pct(s.toneless)} | ${num(s.rows)} | ${num(s.bytes)} |`);
  L.push("");
  L.push(
    "Context-row thresholds tried (the highest support and purity within " +
      `${pct(r.tolerance)} points of the best were chosen):`,
    "",
  );
  L.push("| support ≥ | purity ≥ | k-fold toned % | k-fold toneless % | word rows |", "|---|---|---|---|---|");
  for (const g of r.grid)
    L.push(`| ${g.support} | ${g.purity} | ${pct(g.toned)} | ${pct(g.toneless)} | ${num(g.rows)} |`);
  L.push("");
  for (const g of r.grids) {
    L.push(
      `${g.title}; chosen: ${g.chosen.value} (the most conservative setting within ${pct(r.tolerance)} points of the best):`,
      "",
    );
    L.push(`| ${g.name} | k-fold toned % | k-fold toneless % | word rows |`, "|---|---|---|---|");
    for (const x of g.rows) L.push(`| ${x.value} | ${pct(x.toned)} | ${pct(x.toneless)} | ${num(x.rows)} |`);
    L.push("");
  }
  L.push(
    "The thresholds are picked on the same folds that measure them, so the shipped-recipe figure is slightly optimistic;",
    "the grid shows how little it depends on the choice.",
    "",
  );
  L.push("## Hand-checked prose (tests/tables/prose.txt), held out", "");
  L.push(
    `${num(r.proseShipped.plain.n)} hanzi of everyday text. Nothing in the recipe is chosen by it; it is measured here and must stay`,
  );
  L.push(
    'at least at the floor the generator checks. "一/不 counted": the converter\'s output goes through the 一/不 step',
  );
  L.push("(lib/yibu.mjs) and their tones are compared; otherwise only their letters are.", "");
  L.push("| tables | right % | right %, 一/不 counted |", "|---|---|---|");
  L.push(
    `| first recipe | ${pct(r.proseFirst.plain.accuracy)} | ${pct(r.proseFirst.yiBu.accuracy)} |`,
    `| shipped | ${pct(r.proseShipped.plain.accuracy)} | ${pct(r.proseShipped.yiBu.accuracy)} |`,
  );
  for (const v of r.proseVariants) L.push(`| ${v.name} | ${pct(v.plain.accuracy)} | ${pct(v.yiBu.accuracy)} |`);
  L.push("");
  L.push("The 20 most frequent remaining prose errors, 一/不 counted (hanzi | expected | shipped | count):", "");
  L.push("| hanzi | expected | shipped | count |", "|---|---|---|---|");
  const pc = new Map();
  for (const e of r.proseShipped.yiBu.errors) {
    const k = `${e.hanzi} | ${e.want} | ${e.got}`;
    pc.set(k, (pc.get(k) || 0) + 1);
  }
  for (const [k, n] of [...pc].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1)).slice(0, 20))
    L.push(`| ${k} | ${n} |`);
  L.push("");
  L.push(
    "## The 一/不 step",
    "",
    'From the top of `lib/yibu.mjs`, which the figures above with "一/不 counted" apply:',
    "",
    "```",
  );
  L.push(...yiBuRules(), "```", "");
  L.push("## The 20 most frequent remaining errors (k-fold, shipped recipe)", "");
  L.push("| hanzi | label | ours | count |", "|---|---|---|---|");
  for (const [k, n] of topErrors(r.finalCv.errors, 20)) L.push(`| ${k} | ${n} |`);
  L.push("");
  fs.writeFileSync(file, L.join("\n"));
}
