// Spelling of one pinyin syllable in the tables.
//
// Toneless: capital first letter, rest lower case, letters a-z and "ü" (never "v").
// Toned: the same letters with the tone mark on the vowel that carries it, using only
// āáǎà ēéěè īíǐì ōóǒò ūúǔù ǘǚǜ; a syllable whose first letter carries the mark starts with
// the lower-case marked vowel ("ài"), any other starts with a capital ("Zhōng", "Lüè");
// no mark for the neutral tone ("Ba"). Dropping the marks and capitalising the first
// letter of a toned syllable gives its toneless spelling.

export const MARKED = {
  a: ["ā", "á", "ǎ", "à"],
  e: ["ē", "é", "ě", "è"],
  i: ["ī", "í", "ǐ", "ì"],
  o: ["ō", "ó", "ǒ", "ò"],
  u: ["ū", "ú", "ǔ", "ù"],
  ü: [null, "ǘ", "ǚ", "ǜ"],
};
// marked letter -> [plain vowel, tone 1..4]
export const UNMARK = new Map();
for (const [v, list] of Object.entries(MARKED)) list.forEach((m, i) => m && UNMARK.set(m, [v, i + 1]));

// The 24 letters the tables may hold besides a-z and capitals, with their code page 936 codes.
export const GBK_PINYIN_LETTERS = [
  ["ā", 0xa8a1],
  ["á", 0xa8a2],
  ["ǎ", 0xa8a3],
  ["à", 0xa8a4],
  ["ē", 0xa8a5],
  ["é", 0xa8a6],
  ["ě", 0xa8a7],
  ["è", 0xa8a8],
  ["ī", 0xa8a9],
  ["í", 0xa8aa],
  ["ǐ", 0xa8ab],
  ["ì", 0xa8ac],
  ["ō", 0xa8ad],
  ["ó", 0xa8ae],
  ["ǒ", 0xa8af],
  ["ò", 0xa8b0],
  ["ū", 0xa8b1],
  ["ú", 0xa8b2],
  ["ǔ", 0xa8b3],
  ["ù", 0xa8b4],
  ["ǘ", 0xa8b6],
  ["ǚ", 0xa8b7],
  ["ǜ", 0xa8b8],
  ["ü", 0xa8b9],
];

// Readings that the letters above cannot spell, and what the tables write instead.
// Syllabic n / ng (嗯) is written as the common "en" spelling with the same tone;
// syllabic m (呣) keeps its letter without a tone mark; ê becomes e with the same tone.
export const SUBSTITUTES = [
  ["ńg", "én"],
  ["ňg", "ěn"],
  ["ǹg", "èn"],
  ["n̄g", "ēn"],
  ["ń", "én"],
  ["ň", "ěn"],
  ["ǹ", "èn"],
  ["n̄", "ēn"],
  ["ḿ", "m"],
  ["m̀", "m"],
  ["m̄", "m"],
  ["m̌", "m"],
  ["ê̄", "ē"],
  ["ế", "é"],
  ["ê̌", "ě"],
  ["ề", "è"],
  ["ê", "e"],
];

// Turns one syllable as the sources write it (lower case, tone marks, maybe "v" or "u:")
// into { toned, toneless, tone } in the table spelling, or throws with the reason.
export function tableSyllable(raw) {
  let s = raw.normalize("NFC").trim().toLowerCase();
  if (!s) throw new Error(`empty syllable`);
  for (const [from, to] of SUBSTITUTES) {
    if (s === from.normalize("NFC")) {
      s = to;
      break;
    }
  }
  s = s.replace(/u:/g, "ü").replace(/v/g, "ü");
  // plain letters and tone
  let tone = 0,
    markAt = -1,
    plain = "";
  for (const ch of s) {
    if (/[a-zü]/.test(ch)) {
      plain += ch;
      continue;
    }
    const um = UNMARK.get(ch);
    if (!um) throw new Error(`syllable "${raw}" holds "${ch}", which the tables cannot spell`);
    if (tone) throw new Error(`syllable "${raw}" carries two tone marks`);
    tone = um[1];
    markAt = plain.length;
    plain += um[0];
  }
  if (!SYLLABLE_SET.has(plain)) throw new Error(`syllable "${raw}" is no Hanyu Pinyin syllable`);
  if (tone) {
    const want = toneVowelIndex(plain);
    if (want !== markAt) throw new Error(`syllable "${raw}" has its tone mark on the wrong vowel`);
  }
  return { toned: spellToned(plain, tone), toneless: capitalise(plain), tone: tone || 5, plain };
}

export function capitalise(s) {
  return s.charAt(0).toUpperCase() + s.slice(1);
}

// Index of the vowel that carries the tone mark: a or e if present, o of "ou", else the last vowel.
export function toneVowelIndex(plain) {
  const a = plain.indexOf("a");
  if (a >= 0) return a;
  const e = plain.indexOf("e");
  if (e >= 0) return e;
  const ou = plain.indexOf("ou");
  if (ou >= 0) return ou;
  for (let i = plain.length - 1; i >= 0; i--) if ("iouü".includes(plain[i])) return i;
  return -1;
}

// Spells plain letters with tone 1..4 (0 or 5: no mark) in the table convention.
export function spellToned(plain, tone) {
  if (!tone || tone === 5) return capitalise(plain);
  const i = toneVowelIndex(plain);
  if (i < 0) throw new Error(`syllable "${plain}" has no vowel for tone ${tone}`);
  const m = MARKED[plain[i]][tone - 1];
  if (!m) throw new Error(`"${plain[i]}" cannot carry tone ${tone}`);
  const s = plain.slice(0, i) + m + plain.slice(i + 1);
  return i === 0 ? s : capitalise(s);
}

const TONED_LETTERS = new Set(GBK_PINYIN_LETTERS.map(([c]) => c));
// Checks a toned and a toneless syllable against every rule; returns a reason or null.
export function checkSyllablePair(toned, toneless) {
  if (!/^[A-Z][a-zü]*$/.test(toneless)) return `toneless "${toneless}" is not a capital letter followed by a-z/ü`;
  if (/v/i.test(toneless)) return `toneless "${toneless}" spells ü as v`;
  let marks = 0,
    markAt = -1,
    plain = "";
  for (const ch of toned) {
    if (/[A-Za-zü]/.test(ch)) {
      plain += ch.toLowerCase();
      continue;
    }
    if (!TONED_LETTERS.has(ch) || ch === "ü") return `toned "${toned}" holds "${ch}"`;
    marks++;
    markAt = plain.length;
    plain += UNMARK.get(ch)[0];
  }
  if (marks > 1) return `toned "${toned}" carries ${marks} tone marks`;
  if (marks === 1 && toneVowelIndex(plain) !== markAt) return `toned "${toned}" has its mark on the wrong vowel`;
  if (marks === 1 && markAt === 0) {
    if (!TONED_LETTERS.has(toned[0])) return `toned "${toned}" should start with the marked vowel`;
  } else if (!/^[A-Z]/.test(toned)) return `toned "${toned}" should start with a capital`;
  if (toned.slice(1) !== toned.slice(1).toLowerCase() || /[A-Z]/.test(toned.slice(1)))
    return `toned "${toned}" has a capital after the first letter`;
  if (capitalise(plain) !== toneless) return `toned "${toned}" without marks is not "${toneless}"`;
  if (!SYLLABLE_SET.has(plain)) return `"${toneless}" is no Hanyu Pinyin syllable`;
  return null;
}

// The toneless syllables of Hanyu Pinyin that the tables may hold: the standard syllable table
// (initial + final, with the rare interjection and dialect syllables dictionaries list: dia,
// fiao, den, nun, tei, zhei, shei, ...), plus "m", the stand-in for syllabic m (SUBSTITUTES).
// Syllabic n, ng, hm, hng and ê are written with other syllables and are not listed.
// The loader checks every syllable against this list too: generate.mjs writes it into
// dictionary/PinyinSyllables.inc.
export const SYLLABLES = [
  "a",
  "ai",
  "an",
  "ang",
  "ao",
  "e",
  "ei",
  "en",
  "eng",
  "er",
  "m",
  "o",
  "ou",
  "ba",
  "bai",
  "ban",
  "bang",
  "bao",
  "bei",
  "ben",
  "beng",
  "bi",
  "bian",
  "biao",
  "bie",
  "bin",
  "bing",
  "bo",
  "bu",
  "pa",
  "pai",
  "pan",
  "pang",
  "pao",
  "pei",
  "pen",
  "peng",
  "pi",
  "pian",
  "piao",
  "pie",
  "pin",
  "ping",
  "po",
  "pou",
  "pu",
  "ma",
  "mai",
  "man",
  "mang",
  "mao",
  "me",
  "mei",
  "men",
  "meng",
  "mi",
  "mian",
  "miao",
  "mie",
  "min",
  "ming",
  "miu",
  "mo",
  "mou",
  "mu",
  "fa",
  "fan",
  "fang",
  "fei",
  "fen",
  "feng",
  "fiao",
  "fo",
  "fou",
  "fu",
  "da",
  "dai",
  "dan",
  "dang",
  "dao",
  "de",
  "dei",
  "den",
  "deng",
  "di",
  "dia",
  "dian",
  "diao",
  "die",
  "ding",
  "diu",
  "dong",
  "dou",
  "du",
  "duan",
  "dui",
  "dun",
  "duo",
  "ta",
  "tai",
  "tan",
  "tang",
  "tao",
  "te",
  "tei",
  "teng",
  "ti",
  "tian",
  "tiao",
  "tie",
  "ting",
  "tong",
  "tou",
  "tu",
  "tuan",
  "tui",
  "tun",
  "tuo",
  "na",
  "nai",
  "nan",
  "nang",
  "nao",
  "ne",
  "nei",
  "nen",
  "neng",
  "ni",
  "nian",
  "niang",
  "niao",
  "nie",
  "nin",
  "ning",
  "niu",
  "nong",
  "nou",
  "nu",
  "nuan",
  "nun",
  "nuo",
  "nü",
  "nüe",
  "la",
  "lai",
  "lan",
  "lang",
  "lao",
  "le",
  "lei",
  "leng",
  "li",
  "lia",
  "lian",
  "liang",
  "liao",
  "lie",
  "lin",
  "ling",
  "liu",
  "lo",
  "long",
  "lou",
  "lu",
  "luan",
  "lun",
  "luo",
  "lü",
  "lüe",
  "ga",
  "gai",
  "gan",
  "gang",
  "gao",
  "ge",
  "gei",
  "gen",
  "geng",
  "gong",
  "gou",
  "gu",
  "gua",
  "guai",
  "guan",
  "guang",
  "gui",
  "gun",
  "guo",
  "ka",
  "kai",
  "kan",
  "kang",
  "kao",
  "ke",
  "kei",
  "ken",
  "keng",
  "kong",
  "kou",
  "ku",
  "kua",
  "kuai",
  "kuan",
  "kuang",
  "kui",
  "kun",
  "kuo",
  "ha",
  "hai",
  "han",
  "hang",
  "hao",
  "he",
  "hei",
  "hen",
  "heng",
  "hong",
  "hou",
  "hu",
  "hua",
  "huai",
  "huan",
  "huang",
  "hui",
  "hun",
  "huo",
  "ji",
  "jia",
  "jian",
  "jiang",
  "jiao",
  "jie",
  "jin",
  "jing",
  "jiong",
  "jiu",
  "ju",
  "juan",
  "jue",
  "jun",
  "qi",
  "qia",
  "qian",
  "qiang",
  "qiao",
  "qie",
  "qin",
  "qing",
  "qiong",
  "qiu",
  "qu",
  "quan",
  "que",
  "qun",
  "xi",
  "xia",
  "xian",
  "xiang",
  "xiao",
  "xie",
  "xin",
  "xing",
  "xiong",
  "xiu",
  "xu",
  "xuan",
  "xue",
  "xun",
  "zha",
  "zhai",
  "zhan",
  "zhang",
  "zhao",
  "zhe",
  "zhei",
  "zhen",
  "zheng",
  "zhi",
  "zhong",
  "zhou",
  "zhu",
  "zhua",
  "zhuai",
  "zhuan",
  "zhuang",
  "zhui",
  "zhun",
  "zhuo",
  "cha",
  "chai",
  "chan",
  "chang",
  "chao",
  "che",
  "chen",
  "cheng",
  "chi",
  "chong",
  "chou",
  "chu",
  "chua",
  "chuai",
  "chuan",
  "chuang",
  "chui",
  "chun",
  "chuo",
  "sha",
  "shai",
  "shan",
  "shang",
  "shao",
  "she",
  "shei",
  "shen",
  "sheng",
  "shi",
  "shou",
  "shu",
  "shua",
  "shuai",
  "shuan",
  "shuang",
  "shui",
  "shun",
  "shuo",
  "ran",
  "rang",
  "rao",
  "re",
  "ren",
  "reng",
  "ri",
  "rong",
  "rou",
  "ru",
  "rua",
  "ruan",
  "rui",
  "run",
  "ruo",
  "za",
  "zai",
  "zan",
  "zang",
  "zao",
  "ze",
  "zei",
  "zen",
  "zeng",
  "zi",
  "zong",
  "zou",
  "zu",
  "zuan",
  "zui",
  "zun",
  "zuo",
  "ca",
  "cai",
  "can",
  "cang",
  "cao",
  "ce",
  "cei",
  "cen",
  "ceng",
  "ci",
  "cong",
  "cou",
  "cu",
  "cuan",
  "cui",
  "cun",
  "cuo",
  "sa",
  "sai",
  "san",
  "sang",
  "sao",
  "se",
  "sen",
  "seng",
  "si",
  "song",
  "sou",
  "su",
  "suan",
  "sui",
  "sun",
  "suo",
  "ya",
  "yan",
  "yang",
  "yao",
  "ye",
  "yi",
  "yin",
  "ying",
  "yo",
  "yong",
  "you",
  "yu",
  "yuan",
  "yue",
  "yun",
  "wa",
  "wai",
  "wan",
  "wang",
  "wei",
  "wen",
  "weng",
  "wo",
  "wu",
];
export const SYLLABLE_SET = new Set(SYLLABLES);
