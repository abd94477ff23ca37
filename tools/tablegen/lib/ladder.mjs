// The cross-validation ladder: the order in which the rules joined the recipe, each step
// measured by k-fold cross-validation with the ones before it (generate.mjs). A step adds rules
// (`add`) or sets parameters (`set`), or chooses a parameter by cross-validation (`choose`): among
// the values within `TOLERANCE` of the best k-fold accuracy, the most conservative (`prefer`) wins;
// where `rule` is given, the value 0 means the recipe goes without that rule. `trial` adds rules
// for the trials of a choice only. The last steps are variants of the shipped recipe that are not
// shipped. The thresholds chosen depend on this order, so it is kept as the rules were added.
export const TOLERANCE = 0.0005;
// the share of the prose fixture the shipped tables must get right
export const PROSE_FLOOR = 0.99;
// the tables before everyday evidence, guard and shadow words and traditional rows
export const BASELINE = { wordRows: 52062, bytes: 3027455 };
// the tables before the frames for the frequent polyphones
export const PREVIOUS = { wordRows: 61710, bytes: 3536337 };
export const MAX_WORD_ROWS = 62474; // 1.2 times the word rows before everyday evidence and traditional rows

const higher = (a, b) => b.value - a.value,
  lower = (a, b) => a.value - b.value,
  fewerRows = (a, b) => a.rows - b.rows;

export const LADDER = [
  { key: "first", set: { keepNeutral: true }, label: () => "first recipe (dictionary only)" },
  {
    key: "defaults",
    add: ["learnDefaults"],
    set: { defaultPurity: 0.8, coveredWeight: 0 },
    label: () => "+ majority defaults (hanzi no word row covers; purity >= 0.8)",
  },
  {
    key: "covered",
    set: { coveredWeight: 0.3 },
    label: (o) => `+ covered sentences at weight ${o.coveredWeight} in the defaults`,
  },
  {
    key: "defaultPurity",
    choose: {
      param: "defaultPurity",
      values: [0.4, 0.5, 0.6, 0.7, 0.8],
      prefer: higher,
      trial: ["frequentHanzi", "learnContextRows"],
      title: "Purity a learned default needs (the rest of the recipe as shipped)",
      name: "default purity",
    },
    label: (o) => `+ defaults at purity >= ${o.defaultPurity} (chosen by cross-validation)`,
  },
  {
    key: "frequent",
    add: ["frequentHanzi"],
    label: (o) => `+ the ${o.keepFrequent} most frequent hanzi keep their curated default`,
  },
  {
    key: "context",
    add: ["learnContextRows"],
    set: { keepSupport: 0 },
    label: () =>
      "+ context rows (2..4 hanzi, support >= 1, purity >= 0.6, fixing a sentence; word sources' neutral tones kept)",
  },
  {
    key: "thresholds",
    choose: {
      pair: ["support", "purity"],
      values: [
        [1, 2, 3],
        [0.6, 0.75, 1.0],
      ],
    },
  },
  {
    key: "confirming",
    choose: {
      param: "keepSupport",
      values: [0, 2, 3, 5],
      prefer: fewerRows,
      title: "Confirming context rows (0: none)",
      name: "support of confirming rows",
    },
  },
  {
    key: "usage",
    add: ["usualReadings"],
    label: () =>
      "+ a frequent hanzi takes a learned default where ordinary usage (complete.json frequencies) prefers it too",
  },
  {
    key: "dropRare",
    rule: "dropContraryWords",
    choose: {
      param: "dropRare",
      values: [0, 1e-11, 1e-10],
      prefer: lower,
      title:
        "Rare complete.json words that read a polyphone against a clear majority of its labels (support >= 5, purity >= 0.9) " +
        "are left out below this frequency (0: none)",
      name: "frequency below",
    },
    record: (o) =>
      `+ rare contrary complete.json words left out (below ${o.dropRare || "-"}, chosen by cross-validation)`,
  },
  {
    key: "shields",
    rule: "shieldWords",
    choose: {
      param: "shieldFreq",
      values: [0, 1e-9, 1e-10],
      prefer: fewerRows,
      title:
        "Shield words (read as their characters; kept where they overlap a rarer row) from this frequency (0: none)",
      name: "frequency from",
    },
    record: (o) => `+ shield words from frequency ${o.shieldFreq || "-"} (chosen by cross-validation)`,
  },
  {
    key: "sameHanzi",
    add: ["sameHanzi"],
    label: () => "+ a repeated hanzi in a context row reads as the labelled one (奄奄 yǎn yǎn; neutral tones excepted)",
  },
  {
    key: "heldOut",
    rule: "heldOutDefaults",
    choose: {
      param: "innerFolds",
      values: [0, 3, 4, 5],
      prefer: lower,
      title: (o) =>
        `Defaults chosen on held-out parts of the training sentences: parts (0: none); another reading must beat the default there by ${o.innerMargin} sentences`,
      name: "parts",
    },
    record: (o) =>
      `+ defaults chosen on ${o.innerFolds || "no"} held-out parts of the training sentences (chosen by cross-validation)`,
  },
  {
    key: "phrases",
    add: ["phraseRows"],
    label: (o) =>
      `+ phrase rows: a hanzi no two-hanzi word holds read as the phrases of complete.json read it (pairs and doubled hanzi + the hanzi, ` +
      `>= ${o.phraseSupport} phrases, >= ${o.phrasePurity} of their frequency), after the dictionary words`,
  },
  {
    key: "everyday",
    add: ["everydayDefaults"],
    label: (o) =>
      `+ everyday defaults: the reading kHanyuPinlu counts most (>= ${o.everydayShare} of the hanzi's count) where the word sources' ` +
      `phrases do not disagree (prefer the current reading, by ${o.everydayTie} times or more where kHanyuPinlu counts both; a neutral reading only ` +
      "as the hanzi's own particle or erhua suffix use)",
  },
  {
    key: "guards",
    add: ["guardWords"],
    label: (o) =>
      `+ guard words: dictionary words from frequency ${o.guardFreq} that a context row with fewer than ${o.guardSupport} sentences would ` +
      "break at its polyphone go just before that row",
  },
  {
    key: "pinlu",
    add: ["pinluGuard"],
    label: (o) =>
      `+ a learned default with fewer than ${o.pinluStrong} sentences is refused where kHanyuPinlu counts its reading less than ${o.pinluGuard} times the current one`,
  },
  {
    key: "shadows",
    add: ["shadowWords"],
    label: (o) =>
      `+ shadow words left out: words that >= ${o.shadowPhrases} phrases of the word sources read otherwise (>= ${o.shadowShare} of their ` +
      `frequency), and rare words (below ${o.shadowFreq}) reading a most common hanzi in a reading under 1 % of its kHanyuPinlu uses`,
  },
  {
    key: "strong",
    add: ["strongEvidence"],
    label: (o) =>
      `+ strong evidence: a learned default replaces an everyday default that kHanyuPinlu counts at least ${o.everydayCommon} times only ` +
      `with at least ${o.everydayStrong} sentences (地 keeps de)`,
  },
  {
    key: "complements",
    add: ["complementWords"],
    label: (o) =>
      `+ verb + 得 + complement: two-hanzi complete.json words "X得" read dé left out where complete.json gives them no use, or they are ` +
      `below ${o.shadowFreq} and a phrase reads X得 + complement with de`,
  },
  {
    key: "frames",
    add: ["frames"],
    label: () =>
      "+ frame rows for the frequent polyphones (frames.mjs; kept where the word sources' phrases and the training sentences do not read them otherwise)",
  },
  {
    key: "agree",
    add: ["agreeGuard"],
    label: (o) =>
      "+ a learned default is refused, however many sentences support it, where the curated reading is the reading the word sources' " +
      `phrases prefer and kHanyuPinlu counts the learned one less than ${o.pinluGuard} times as often (without kHanyuPinlu counts: under ${o.pinluStrong} sentences)`,
  },
  {
    key: "holders",
    add: ["holderWords"],
    label: (o) =>
      `+ holder words: a curated word, or one from frequency ${o.holderFreq}, that holds a whole context row and reads it otherwise goes just before the row`,
  },
  {
    key: "pinluNeutral",
    set: { keepNeutral: "pinlu" },
    label: () =>
      "+ a word source's neutral tone stands against the sentences only where kHanyuPinlu counts that neutral reading for the hanzi",
  },
  {
    key: "edges",
    add: ["edgeWords"],
    label: (o) =>
      `+ edge words: a context row that would cut a curated word, or one from frequency ${o.edgeFreq}, sharing only an edge with it (same ` +
      "reading there, its other hanzi read otherwise than alone, longer or more frequent than the row's own word) goes just after that word",
  },
  {
    key: "plainEdges",
    add: ["plainEdgeWords", "curatedRows"],
    label: (o) =>
      `+ context rows that fix nothing yield to more words: a row reading every hanzi as alone goes just after any word from frequency ${o.plainEdgeFreq} ` +
      "it would cut at an edge, also one reading the shared hanzi otherwise (肮脏 before 脏的); a row that is a curated word and reads it otherwise is left out (似的)",
  },
  {
    key: "particles",
    add: ["particleShields", "adverbWords"],
    label: () =>
      "+ neutral particles: a word read as its characters, of any frequency, goes before a row that gives a full tone to a hanzi it reads " +
      'neutral (默默地 before 地点); two-hanzi complete.json words "X地" read dì that complete.json gives no use are left out (使劲地)',
  },
  {
    key: "neutralHeads",
    add: ["neutralHeads"],
    label: () =>
      "+ neutral heads: a two-hanzi word reads its second hanzi neutral where the three-hanzi words it heads mostly do and kHanyuPinlu " +
      "counts that neutral reading more often than the toned one (东西 dōng xi)",
  },
  {
    key: "shipped",
    add: ["traditionalRows"],
    label: (o) =>
      `+ traditional rows (OpenCC spellings of the word rows; complete.json words from frequency ${o.traditionalFreq}) = shipped recipe`,
  },
  {
    key: "loose",
    variant: true,
    set: { keepNeutral: false },
    label: () => "not shipped: context rows may override the word sources' neutral tones",
  },
  {
    key: "strict",
    variant: true,
    set: { pinluStrong: Infinity },
    label: (o) =>
      `not shipped: a learned default is refused where kHanyuPinlu counts its reading less than ${o.pinluGuard} times the current one, however many sentences support it`,
  },
];

// Recipes not shipped whose prose figures the report shows: the recipe after ladder step
// `after`, with `add` and `set`.
export const PROSE_VARIANTS = [
  { name: "not shipped: no phrase rows, no everyday evidence, no traditional rows", after: "heldOut" },
  { name: "not shipped: no everyday evidence, no traditional rows", after: "phrases" },
  {
    name: "not shipped: context rows may override the word sources' neutral tones",
    after: "shipped",
    set: { keepNeutral: false },
  },
  {
    name: "not shipped: the kHanyuPinlu guard on learned defaults however many sentences support them",
    after: "shipped",
    set: { pinluStrong: Infinity },
  },
  {
    name: "not shipped: no strong-evidence rule, no 得 complement words left out, no frame rows",
    after: "shadows",
    add: ["traditionalRows"],
  },
  {
    name: "not shipped: no agreeing-sources refusal, no holder words, every word source's neutral tone kept",
    after: "frames",
    add: ["traditionalRows"],
  },
];

// `recipe` with more rules and settings.
export const extend = (recipe, add = [], set = {}) => ({
  ...recipe,
  ...set,
  rules: [...recipe.rules, ...add.filter((n) => !recipe.rules.includes(n))],
});
