// Frames for the frequent polyphones: a closed class of neighbours that decides how a polyphone
// reads in ordinary text, written out as two-hanzi rows (这只 zhè zhī, 很长 hěn cháng, 长出
// zhǎng chū), or three where a fixed hanzi stands before the class (以他为 yǐ tā wéi). The rows
// are candidates only: each is kept where everyday evidence agrees (kHanyuPinlu counts the
// frame's reading for the hanzi, and the phrases of the word sources that hold the row read the
// hanzi so in at least `frameShare` of their frequency) and, in the recipe, where the annotated
// sentences it would decide do not read the hanzi otherwise more often than as the frame does
// (checkFrameRows). Rows that only repeat the hanzi's single-character reading, or a dictionary
// word's, are not written.

// side: where the class stands relative to the polyphone; before: what stands before the class
// (以 in 以他为).
// object pronouns, the plural ones first (a frame row must hold 我们 whole, or 我们 takes 我)
const PRONOUNS = ["我们", "你们", "他们", "她们", "咱们", "它们", ..."我你他她咱您它"];

export const FRAMES = [
  {
    name: "numeral or demonstrative + 只: the classifier zhī (这只, 每只)",
    hanzi: "只",
    reading: "zhi1",
    side: "left",
    class: "一二两三四五六七八九十几每这那哪半百千万俩",
  },
  {
    name: "degree adverb + 长: the adjective cháng (很长, 最长)",
    hanzi: "长",
    reading: "chang2",
    side: "left",
    class: "很太更最较挺好多真蛮越够极",
  },
  {
    name: "长 + result or aspect: the verb zhǎng (长出, 长着, 长满)",
    hanzi: "长",
    reading: "zhang3",
    side: "right",
    class: "出得着满成高胖起",
  },
  {
    name: "adverb + 得 + verb: the modal děi (就得, 还得, 也得)",
    hanzi: "得",
    reading: "dei3",
    side: "left",
    class: "就还也都又可才总非必准",
  },
  {
    name: "pronoun + 得: the modal děi (我得走, 你得去)",
    hanzi: "得",
    reading: "dei3",
    side: "left",
    class: "我你他她咱您",
  },
  {
    name: "得 + verb: the modal děi (得去, 得走, 得把)",
    hanzi: "得",
    reading: "dei3",
    side: "right",
    class: "去走先赶把让靠等跟找",
  },
  {
    name: "着 + 了 after a verb: the result zháo (睡着了, 找着了)",
    hanzi: "着",
    reading: "zhao2",
    side: "right",
    class: "了",
  },
  {
    name: "以 + pronoun + 为: the verb wéi (以他为荣, 以此为例)",
    hanzi: "为",
    reading: "wei2",
    side: "left",
    before: "以",
    class: "此之其他她它我你您这那",
  },
  { name: "一 + 地: the noun dì (撒了一地, 一地鸡毛)", hanzi: "地", reading: "di4", side: "left", class: "一" },
  {
    name: "还 + what is given back: the verb huán (还钱, 还书, 还给)",
    hanzi: "还",
    reading: "huan2",
    side: "right",
    class: "给钱债款账书",
  },
  { name: "教 + pronoun: the verb jiāo (教我, 教他们)", hanzi: "教", reading: "jiao1", side: "right", class: PRONOUNS },
  {
    name: "冲 + pronoun: the preposition chòng (冲我笑, 冲他们喊)",
    hanzi: "冲",
    reading: "chong4",
    side: "right",
    class: PRONOUNS,
  },
  {
    name: "弹 + 得 or aspect: the verb tán (弹得好, 弹着琴)",
    hanzi: "弹",
    reading: "tan2",
    side: "right",
    class: "得着过",
  },
  {
    name: "verb + 干 as its result: the adjective gān (晒干, 擦干, 喝干)",
    hanzi: "干",
    reading: "gan1",
    side: "left",
    class: "晒烘晾吹擦烤烧喝吸抽榨舔沥蒸熬",
  },
  {
    name: "pronoun or auxiliary + 干: the verb gàn (我干, 谁干, 不干, 敢干)",
    hanzi: "干",
    reading: "gan4",
    side: "left",
    class: "我你他她咱您谁不没想肯敢",
  },
  {
    name: "干 + object or result: the verb gàn (干啥, 干掉, 干完, 干过)",
    hanzi: "干",
    reading: "gan4",
    side: "right",
    class: "啥嘛吗掉完过起",
  },
];

// Candidate rows: [{ word, syls, at, frame }] in a fixed order.
export function frameCandidates(entries, chars, lexicon, opt) {
  const byWord = new Map(entries.map((e) => [e.word, e]));
  const out = [];
  for (const f of FRAMES) {
    const pinlu = lexicon.pinlu?.get(f.hanzi);
    if (!pinlu || !pinlu.get(f.reading)) continue;
    for (const c of f.class) {
      const before = f.before || "";
      const word = f.side === "left" ? before + c + f.hanzi : f.hanzi + c;
      const at = f.side === "left" ? before.length + 1 : 0;
      const syls = [...word].map((h) => chars.get(h));
      syls[at] = f.reading;
      if (byWord.has(word) || syls.every((s, k) => s === chars.get(word[k]))) continue;
      if (!phrasesAgree(entries, word, at, f.reading, opt.frameShare)) continue;
      out.push({ word, syls, at, frame: f.name });
    }
  }
  return out;
}

// The phrases of the word sources (3+ hanzi) that hold `word` read its hanzi at `at` as
// `reading` in at least `share` of their frequency (true where no phrase holds it).
const agreeMemo = new WeakMap();
function phrasesAgree(entries, word, at, reading, share) {
  if (!agreeMemo.has(entries)) agreeMemo.set(entries, new Map());
  const memo = agreeMemo.get(entries),
    key = `${word}:${at}:${reading}:${share}`;
  if (!memo.has(key)) memo.set(key, phrasesAgreeNow(entries, word, at, reading, share));
  return memo.get(key);
}
function phrasesAgreeNow(entries, word, at, reading, share) {
  let agree = 0,
    all = 0;
  for (const e of entries) {
    if (e.word.length < 3) continue;
    for (let i = e.word.indexOf(word); i >= 0; i = e.word.indexOf(word, i + 1)) {
      all += e.freq;
      if (e.syls[i + at] === reading) agree += e.freq;
    }
  }
  return all === 0 || agree >= share * all;
}

// The frame rows that the annotated sentences do not contradict: a row is dropped where the
// sentences whose labelled hanzi it would decide read that hanzi otherwise more often than as
// the row does.
export function checkFrameRows(rows, sentences) {
  const tally = new Map(rows.map((r) => [r.word, { agree: 0, against: 0 }]));
  const byWord = new Map(rows.map((r) => [r.word, r]));
  for (const s of sentences) {
    if (!s.run) continue;
    for (const r of rows) {
      const start = s.pos - r.at;
      if (start < 0 || !s.run.startsWith(r.word, start)) continue;
      const t = tally.get(r.word);
      if (byWord.get(r.word).syls[r.at] === s.label) t.agree++;
      else t.against++;
    }
  }
  return rows.filter((r) => tally.get(r.word).against <= tally.get(r.word).agree);
}
