#include <gtest/gtest.h>

#include <random>

#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "engine/ConversionStream.h"
#include "engine/LineLayout.h"
#include "support/ConversionCases.h"
#include "support/Fixtures.h"
#include "support/LayoutOracle.h"

namespace quillet {
namespace {

// The options of a shared case.
ConversionOptions OptionsOf(const testing::ConversionCase& c) {
    ConversionOptions o;
    o.ToneStyle = c.tone;
    o.DisplayMode = c.layout;
    o.LetterCase = c.letterCase;
    o.ItemsPerLine = c.perLine;
    return o;
}

void ExpectConversionCases(const MarkingPasses& passes) {
    for (const testing::ConversionCase& c : testing::kConversionCases) {
        EXPECT_EQ(FinishConversion(passes, OptionsOf(c), c.source), c.expected)
            << "case #" << (&c - testing::kConversionCases);
    }
}

TEST(LineLayout, ConversionCases) {
    ExpectConversionCases(MarkingPasses(testing::SmallDictionary()));
}

// The same cases end to end on the tables compiled into the program.
TEST(LineLayout, ConversionCasesOnTheShippedTables) {
    PinyinDictionary dictionary;
    ASSERT_TRUE(LoadPinyinDictionary(dictionary).empty());
    const MarkingPasses passes(dictionary);
    ASSERT_TRUE(passes.Problems().empty());
    ExpectConversionCases(passes);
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
            if (c < 0x80 && c != u'\r' && c != u'\n' && c != u'a' && c != u' ')
                expectedLetters += c;
        for (char16_t c : text)
            if (c >= 0x4E00) expectedHan += c;
        std::erase_if(letters, [](char16_t c) { return c == u' '; });
        std::erase_if(han, [](char16_t c) { return c < 0x4E00; });
        ASSERT_EQ(letters, expectedLetters) << "n=" << n;
        // Each hanzi appears once, in its hanzi line.
        ASSERT_EQ(han, expectedHan) << "n=" << n;
    }
}

// The streaming layouts against the layouts on materialised item lists, on random
// converted and marked texts (the tables' marker text in the source, breaks at every
// position, n from negative to larger than the text).
TEST(LineLayout, StreamingMatchesTheItemListLayouts) {
    const MarkingPasses passes(testing::SmallDictionary());
    std::mt19937 rng(11);
    // Items of every length, some longer than eight units, with '@' and '$' at any place in
    // them.
    const std::u16string pieces[] = {u"中",   u"华", u"人", u"你", u"好",
                                     u"\r\n", u"\r", u"。", u"a",  u"@$",
                                     u" @$",  u"@",  u"$",  u" ",  u"abcdefghij"};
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

// The layouts that keep the source's lines against the literal per-line layout, on random
// lines of hanzi, words and the text around them (empty lines, punctuation at line ends,
// opening brackets and quotes, Latin words, digits, white space of every kind), fed in pieces of
// random size and converted in chunks of several sizes.
void ExpectByLineLayoutsMatchTheLiteralLayout(const PinyinDictionary& d, int rounds) {
    const MarkingPasses passes(d);
    ASSERT_TRUE(passes.Problems().empty());
    std::mt19937 rng(27);
    const std::u16string others[] = {u"，",     u"。\r\n", u"！\n", u"\r\n",   u"\r\n\r\n", u"\r",
                                     u"“",      u"”",      u"（",   u"）",     u"《",       u"》",
                                     u" ",      u"\t",     u"　",   u"iPhone", u" 15 ",     u"7999",
                                     u"3.5",    u"GDP",    u"%",    u"$",      u"@$",       u"—",
                                     u"\u00A0", u"\u2028", u"\v",   u"\u0085", u"\u200B"};
    const std::int32_t counts[] = {1, 3, 5, 10, 30};
    const std::size_t chunks[] = {1, 7, 64, ConversionStream::kChunkUnits};
    for (int round = 0; round < rounds; ++round) {
        std::u16string text;
        for (int i = 1 + static_cast<int>(rng() % 80); i > 0; --i) {
            switch (rng() % 3) {
                case 0:
                    text += d.DistinctWord[rng() % (d.DistinctWordLastIndex + 1)];
                    break;
                case 1:
                    text += d.MuchWord[rng() % (d.MuchWordLastIndex + 1)];
                    break;
                default:
                    text += others[rng() % std::size(others)];
            }
        }
        ConversionOptions o;
        o.ToneStyle = rng() % 2 ? Tone::Marked : Tone::Plain;
        o.DisplayMode = rng() % 2 ? Display::PinyinLines : Display::PinyinHanziLines;
        o.ItemsPerLine = counts[rng() % std::size(counts)];
        const std::u16string converted =
            o.ToneStyle == Tone::Plain ? passes.ConvertCharsPY(passes.ConvertWordsPY(text))
                                       : passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(text));
        if (o.ToneStyle == Tone::Marked) o.YiBuTones = YiBu::Original;  // the passes alone
        const std::u16string expected =
            oracle::LayoutSourceLines(converted, passes.MarkHanzi(text), o.ItemsPerLine,
                                      o.DisplayMode == Display::PinyinHanziLines);
        const std::size_t chunkUnits = chunks[rng() % std::size(chunks)];
        std::u16string out;
        ConversionStream stream(
            passes, o, [&](std::u16string_view piece) { out += piece; }, {}, chunkUnits);
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t size = 1 + rng() % 40;
            stream.Feed(text.substr(i, size));
            i += size;
        }
        stream.Finish();
        ASSERT_EQ(out, expected) << "round " << round << ", n " << o.ItemsPerLine << ", chunks of "
                                 << chunkUnits;
    }
}

TEST(LineLayout, ByLineLayoutsMatchTheLiteralLayout) {
    ExpectByLineLayoutsMatchTheLiteralLayout(testing::SmallDictionary(), 3000);
}

TEST(LineLayout, ByLineLayoutsMatchTheLiteralLayoutOnTheShippedTables) {
    PinyinDictionary dictionary;
    ASSERT_TRUE(LoadPinyinDictionary(dictionary).empty());
    ExpectByLineLayoutsMatchTheLiteralLayout(dictionary, 500);
}

}  // namespace
}  // namespace quillet
