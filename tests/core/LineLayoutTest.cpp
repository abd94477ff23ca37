#include <gtest/gtest.h>

#include <random>

#include "Fixtures.h"
#include "LayoutOracle.h"
#include "dictionary/LoadTable.h"
#include "engine/ConvertText.h"
#include "engine/LineLayout.h"

namespace quillet {
namespace {

// Expected texts spell TAB, CR LF and the space as [TAB], [CRLF] and [SP], so failures read
// easily.
std::u16string Expand(std::u16string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.substr(i, 5) == u"[TAB]")
            out += u'\t', i += 5;
        else if (s.substr(i, 6) == u"[CRLF]")
            out += u"\r\n", i += 6;
        else if (s.substr(i, 4) == u"[SP]")
            out += u' ', i += 4;
        else
            out += s[i++];
    }
    return out;
}

struct LayoutCase {
    std::u16string source;
    bool hanzi;
    bool toned;
    std::int32_t n;
    std::u16string expected;
};

// Both layouts on short texts: line lengths, punctuation, source line breaks (also at the edge
// of a layout line), text without hanzi, marker characters in the source, n of 1 and negative
// n. Each case holds on the small tables and on the shipped ones.
const LayoutCase kCases[] = {
    {u"中华人民共和国", false, false, 3,
     u"Zhong[SP]Hua[SP]Ren[SP][CRLF]Min[SP]Gong[SP]He[SP][CRLF]Guo[SP]"},
    {u"中华人民共和国", false, false, 1,
     u"Zhong[SP][CRLF]Hua[SP][CRLF]Ren[SP][CRLF]Min[SP][CRLF]Gong[SP][CRLF]He[SP][CRLF]Guo[SP]["
     u"CRLF]"},
    {u"你好", true, true, 10, u"Nǐ[TAB]Hǎo[TAB][CRLF]你[TAB]好[TAB]"},
    {u"中华人民共和国", true, false, 3,
     u"Zhong[TAB]Hua[TAB]Ren[CRLF]中[TAB]华[TAB]人[TAB][CRLF]Min[TAB]Gong[TAB]He[CRLF]民[TAB]共["
     u"TAB]和[TAB][CRLF]Guo[TAB][CRLF]国[TAB]"},
    {u"中华人民共和国", true, false, 7,
     u"Zhong[TAB]Hua[TAB]Ren[TAB]Min[TAB]Gong[TAB]He[TAB]Guo[CRLF]中[TAB]华[TAB]人[TAB]民[TAB]共["
     u"TAB]和[TAB]国[TAB][CRLF][CRLF]"},
    {u"你好。", true, true, 10, u"Nǐ[TAB]Hǎo[TAB]。[CRLF]你[TAB]好[TAB]。"},
    {u"你好，世界", true, false, 10,
     u"Ni[TAB]Hao[TAB]，Shi[TAB]Jie[TAB][CRLF]你[TAB]好[TAB]，世[TAB]界[TAB]"},
    {u"你好\r\n世界", false, false, 10, u"Ni[SP]Hao[SP][CRLF]Shi[SP]Jie[SP]"},
    {u"你好\r\n世界", true, false, 10,
     u"Ni[TAB]Hao[TAB][CRLF]你[TAB]好[TAB][CRLF]Shi[TAB]Jie[TAB][CRLF]世[TAB]界[TAB]"},
    {u"你好\r\n世界再见朋友", true, false, 4,
     u"Ni[TAB]Hao[TAB][CRLF]你[TAB]好[TAB][CRLF]Shi[TAB]Jie[TAB]Zai[TAB]Jian[CRLF]世[TAB]界[TAB]再["
     u"TAB]见[TAB][CRLF]Peng[TAB]You[TAB][CRLF]朋[TAB]友[TAB]"},
    {u"你好。\r\n世界", true, false, 10,
     u"Ni[TAB]Hao[TAB]。[CRLF]Shi[TAB]Jie[TAB][CRLF]你[TAB]好[TAB]。[CRLF]世[TAB]界[TAB]"},
    {u"abc", false, false, 10, u"abc"},
    {u"abc", true, false, 10, u"abc[CRLF]abc"},
    {u"你好。", true, false, 2, u"Ni[TAB]Hao[CRLF]你[TAB]好[TAB][CRLF]。[CRLF]。"},
    {u"你好\r\n世界", true, false, 1,
     u"Ni[CRLF]你[TAB][CRLF]Hao[CRLF]好[TAB][CRLF][CRLF]Shi[CRLF]世[TAB][CRLF]Jie[CRLF]界[TAB]["
     u"CRLF][CRLF]"},
    {u"你好\r\n世界", true, false, -3,
     u"Ni[TAB]Hao[TAB][CRLF][CRLF]Shi[TAB]Jie[TAB][CRLF]你[TAB]好[TAB][CRLF]世[TAB]界[TAB]"},
    {u"你好\r\n世界", false, false, -3, u"Ni[SP]Hao[SP][CRLF]Shi[SP]Jie[SP]"},
    {u"a@$b", false, false, 10, u"ab"},
    {u"你@$好", true, false, 10, u"Ni[TAB]@$Hao[TAB][CRLF]你[TAB][TAB]"},
    {u"爱国", false, true, 10, u"ài[SP]Guó[SP]"},
    // A source line break at the edge of a layout line.
    // At the start of a line (k = s): the break stays with the item; no extra CR LF.
    {u"你好\r\n世界", true, false, 2,
     u"Ni[TAB]Hao[CRLF]你[TAB]好[TAB][CRLF][CRLF]Shi[TAB]Jie[CRLF]世[TAB]界[TAB][CRLF][CRLF]"},
    {u"\r\n你好", true, false, 2, u"[CRLF]Ni[TAB]Hao[CRLF]你[TAB]好[TAB][CRLF][CRLF]"},
    // At the last item of a line (k = e): the line closes one item early.
    {u"你\r\n好世", true, false, 2,
     u"Ni[TAB][CRLF]你[TAB][CRLF]Hao[TAB]Shi[CRLF]好[TAB]世[TAB][CRLF][CRLF]"},
};

void ExpectLayoutExamples(const MarkingPasses& passes) {
    for (const LayoutCase& c : kCases) {
        ConversionOptions o;
        o.ToneStyle = c.toned ? Tone::Marked : Tone::Plain;
        o.DisplayMode = c.hanzi ? Display::PinyinHanzi : Display::PinyinOnly;
        o.ItemsPerLine = c.n;
        EXPECT_EQ(ConvertText(passes, o, c.source), Expand(c.expected))
            << "n=" << c.n << " hanzi=" << c.hanzi << " source #" << (&c - kCases);
    }
}

TEST(LineLayout, LayoutExamples) {
    ExpectLayoutExamples(MarkingPasses(testing::SmallDictionary()));
}

// The same examples end to end on the tables compiled into the program.
TEST(LineLayout, LayoutExamplesOnTheShippedTables) {
    PinyinDictionary dictionary;
    ASSERT_TRUE(LoadPinyinDictionary(dictionary).empty());
    const MarkingPasses passes(dictionary);
    ASSERT_TRUE(passes.Problems().empty());
    ExpectLayoutExamples(passes);
}

// Whatever the breaks and n: every pinyin item appears once and in order, and the pinyin
// and hanzi items of a line correspond, so removing layout characters gives the same
// sequence of syllables as the conversion itself.
TEST(LineLayout, EverySyllableAndHanziWrittenOnceInOrder) {
    const PinyinDictionary d = testing::SmallDictionary();
    const MarkingPasses passes(d);
    std::mt19937 rng(7);
    const std::u16string pieces[] = {u"中", u"华", u"人", u"你", u"好", u"\r\n", u"。", u"a"};
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        const int len = 1 + static_cast<int>(rng() % 14);
        for (int i = 0; i < len; ++i) text += pieces[rng() % std::size(pieces)];
        const std::int32_t n = rng() % 8 == 0 ? -2 : static_cast<std::int32_t>(rng() % 5) + 1;
        const std::u16string hanzi =
            LayoutPinyinHanzi(passes.ConvertCharsPY(text), passes.MarkHanzi(text), n);
        std::u16string letters, expectedLetters, han, expectedHan;
        for (char16_t c : hanzi)
            (c < 0x80 && c != u'\r' && c != u'\n' && c != u'\t' && c != u'a' ? letters : han) += c;
        for (char16_t c : passes.ConvertCharsPY(text))
            if (c < 0x80 && c != u'\r' && c != u'\n' && c != u'a' && c != u' ' && c != u'@' &&
                c != u'$')
                expectedLetters += c;
        for (char16_t c : text)
            if (c >= 0x4E00) expectedHan += c;
        std::erase_if(letters, [](char16_t c) { return c == u' ' || c == u'@' || c == u'$'; });
        std::erase_if(han, [](char16_t c) { return c < 0x4E00; });
        ASSERT_EQ(letters, expectedLetters) << "n=" << n;
        // Each hanzi appears once, in its hanzi line.
        ASSERT_EQ(han, expectedHan) << "n=" << n;
    }
}

// The streaming layouts against the layouts on materialised item lists, on random
// converted and marked texts (marker characters of the source's own, breaks at every
// position, n from negative to larger than the text).
TEST(LineLayout, StreamingMatchesTheItemListLayouts) {
    const MarkingPasses passes(testing::SmallDictionary());
    std::mt19937 rng(11);
    const std::u16string pieces[] = {u"中", u"华", u"人", u"你",  u"好", u"\r\n", u"\r",
                                     u"。", u"a",  u"@$", u" @$", u"@",  u"$",    u" "};
    const std::int32_t counts[] = {1, 2, 3, 4, 7, 100, -1, -3, 2147483647, -2147483647 - 1};
    for (int round = 0; round < 4000; ++round) {
        std::u16string text;
        for (int i = 1 + static_cast<int>(rng() % 16); i > 0; --i)
            text += pieces[rng() % std::size(pieces)];
        const std::int32_t n = counts[rng() % std::size(counts)];
        const std::u16string converted = passes.ConvertCharsPY(passes.ConvertWordsPY(text));
        const std::u16string marked = passes.MarkHanzi(text);
        ASSERT_EQ(LayoutPinyinOnly(converted, n), oracle::LayoutPinyinOnly(converted, n));
        ASSERT_EQ(LayoutPinyinHanzi(converted, marked, n),
                  oracle::LayoutPinyinHanzi(converted, marked, n))
            << "n=" << n << " round " << round;
    }
}

}  // namespace
}  // namespace quillet
