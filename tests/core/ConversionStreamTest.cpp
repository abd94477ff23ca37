// The conversion fed in pieces against the whole text converted the slow way (whole-text
// passes, then the item-list layout and the letter case), on random texts whose pieces and
// chunks end anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "engine/ConversionStream.h"
#include "support/Fixtures.h"
#include "support/LayoutOracle.h"
#include "support/RandomText.h"
#include "support/SyllableOracle.h"
#include "support/YiBuOracle.h"

namespace quillet {
namespace {

std::u16string ReferenceWithoutMarks(const MarkingPasses& passes, const ConversionOptions& o,
                                     std::u16string_view text) {
    const bool toned = o.ToneStyle != Tone::Plain;
    std::u16string converted =
        !toned ? passes.ConvertCharsPY(passes.ConvertWordsPY(text))
        : o.YiBuTones == YiBu::Teaching
            ? oracle::ChangeYiBuTones(passes, text,
                                      passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(text)))
            : passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(text));
    if (o.ToneStyle == Tone::Number || o.UAs == ULetter::V) {
        const auto rewritten = oracle::RewriteSyllables(passes, text, converted, o);
        EXPECT_TRUE(rewritten) << "the syllables do not pair up with the hanzi";
        if (rewritten) converted = *rewritten;
    }
    std::u16string laidOut;
    switch (o.DisplayMode) {
        case Display::PinyinOnly:
            laidOut = oracle::LayoutPinyinOnly(converted, o.ItemsPerLine);
            break;
        case Display::PinyinHanzi:
            laidOut = oracle::LayoutPinyinHanzi(converted, passes.MarkHanzi(text), o.ItemsPerLine);
            break;
        case Display::PinyinLines:
        case Display::PinyinHanziLines:
            laidOut = oracle::LayoutSourceLines(converted, passes.MarkHanzi(text), o.ItemsPerLine,
                                                o.DisplayMode == Display::PinyinHanziLines);
            break;
    }
    return ApplyLetterCase(laidOut, o.LetterCase);
}

// A kSyllableMark of the source is text, like any character that occurs in no key.
std::u16string Reference(const MarkingPasses& passes, const ConversionOptions& o,
                         std::u16string_view text) {
    return oracle::StandInForMarks(
        text, [&](char16_t c) { return passes.IsKeyChar(c); },
        [&](std::u16string_view t) { return ReferenceWithoutMarks(passes, o, t); });
}

// Feeds `text` in pieces of `pieceSize` units (0: random sizes from 1 to 64).
std::u16string Streamed(const MarkingPasses& passes, const ConversionOptions& o,
                        std::u16string_view text, std::size_t pieceSize, std::size_t chunkUnits,
                        std::mt19937& rng) {
    std::u16string out;
    ConversionStream stream(
        passes, o, [&](std::u16string_view piece) { out += piece; }, {}, chunkUnits);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t size = pieceSize ? pieceSize : 1 + rng() % 64;
        stream.Feed(text.substr(i, size));
        i += size;
    }
    stream.Finish();
    return out;
}

// Random texts (testing::RandomSourceText) with random options. With `syllableStyles` the
// options include tone numbers and v for ü, which the oracle can only check on tables whose
// readings pair up with their hanzi.
void ExpectStreamedEqualsWhole(const PinyinDictionary& d, int rounds, bool syllableStyles) {
    const MarkingPasses passes(d);
    ASSERT_TRUE(passes.Problems().empty());
    std::mt19937 rng(12);
    const std::int32_t counts[] = {1, 2, 3, 10, -1, -4, 2147483647};
    for (int round = 0; round < rounds; ++round) {
        const std::u16string text = testing::RandomSourceText(d, rng);
        ConversionOptions o;
        o.ToneStyle = rng() % 2 ? Tone::Marked : Tone::Plain;
        if (syllableStyles) {
            o.ToneStyle = std::array{Tone::Marked, Tone::Plain, Tone::Number}[rng() % 3];
            o.NeutralTone = rng() % 2 ? NeutralDigit::Five : NeutralDigit::None;
            o.UAs = rng() % 2 ? ULetter::V : ULetter::U;
        }
        o.DisplayMode = std::array{Display::PinyinOnly, Display::PinyinHanzi, Display::PinyinLines,
                                   Display::PinyinHanziLines}[rng() % 4];
        o.LetterCase = std::array{Casing::Capital, Casing::Upper, Casing::Lower}[rng() % 3];
        o.ItemsPerLine = counts[rng() % std::size(counts)];
        const std::u16string expected = Reference(passes, o, text);
        ASSERT_EQ(FinishConversion(passes, o, text), expected) << "round " << round;
        const std::size_t pieceSize = rng() % 65;  // 0: random sizes
        const std::size_t chunkUnits = 1 + rng() % 64;
        ASSERT_EQ(Streamed(passes, o, text, pieceSize, chunkUnits, rng), expected)
            << "round " << round << ", pieces of " << pieceSize << ", chunks of " << chunkUnits
            << ", n " << o.ItemsPerLine;
    }
}

TEST(ConversionStream, FedInPiecesEqualsTheWholeTextOnSmallTables) {
    PinyinDictionary d = testing::SmallDictionary();
    ExpectStreamedEqualsWhole(d, 2000, true);
    // A word read with one syllable more than it has hanzi: the hanzi items fall behind the
    // pinyin items, and a line waits for hanzi that come with a later piece.
    d.MuchWord.push_back(u"再见");
    d.MuchWordPY.insert(d.MuchWordPY.end() - 1, u"Zai @$Jian @$Ba @$");
    d.MuchWordPYSD.insert(d.MuchWordPYSD.end() - 1, u"Zài @$Jiàn @$Ba @$");
    d.MuchWordLastIndex += 1;
    ExpectStreamedEqualsWhole(d, 2000, false);  // the hanzi items read off the source

    // A key beyond the Basic Multilingual Plane: a surrogate pair is a key of its own, one
    // hanzi read off the source.
    d.DistinctWord.push_back(u"𠀀");
    d.OnlyWordPY.push_back(u"Qiu");
    d.OnlyWordPYSD.push_back(u"Qiū");
    d.DistinctWordLastIndex += 1;
    ASSERT_NE(MarkingPasses(d).MarkedChars(), nullptr);
    ExpectStreamedEqualsWhole(d, 2000, false);

    // Keys beyond the Basic Multilingual Plane under more lead surrogates than the classes of
    // MarkedChars hold (255): the hanzi items come from the marked text.
    for (char32_t c = 0x10000; c < 0x10000 + 256 * 0x400; c += 0x400) {
        d.DistinctWord.push_back({static_cast<char16_t>(0xD7C0 + (c >> 10)), u'\xDC01'});
        d.OnlyWordPY.push_back(u"Ba");
        d.OnlyWordPYSD.push_back(u"Bā");
    }
    d.DistinctWordLastIndex = static_cast<std::int32_t>(d.DistinctWord.size()) - 1;
    ASSERT_EQ(MarkingPasses(d).MarkedChars(), nullptr);
    ExpectStreamedEqualsWhole(d, 2000, false);
}

TEST(ConversionStream, FedInPiecesEqualsTheWholeTextOnTheShippedTables) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    ExpectStreamedEqualsWhole(d, 400, true);
}

// A run with no cut point is held whole, but goes through the passes, the 一/不 step and the
// layout in pieces of about a chunk, each ended where no word and no rule of the 一/不 step
// reaches across: the result is that of the whole run.
TEST(ConversionStream, LongRunGoesThroughTheStepsInPieces) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    const MarkingPasses passes(d);
    std::u16string text = u"a";
    while (text.size() < 40000)
        text += u"一个不去中华人民共和国统一我们今天去学校不对一月一日看一看对不起一一不不他说";
    constexpr std::size_t kChunk = 512;

    ConversionOptions o;
    std::vector<std::size_t> sizes;
    std::u16string sources, converted;
    ConversionStream stream(
        passes, o,
        ConversionStream::Chunks([&](std::u16string_view source, std::u16string_view text) {
            sizes.push_back(source.size());
            sources += source;
            converted += text;
        }),
        {}, kChunk);
    stream.Feed(text);
    EXPECT_EQ(stream.HeldUnits(), text.size() - 1);
    stream.Finish();
    EXPECT_EQ(sources, text);
    EXPECT_GE(sizes.size(), text.size() / (kChunk + 64));
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), kChunk + 64);
    EXPECT_EQ(converted, oracle::ChangeYiBuTones(
                             passes, text, passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(text))));

    std::mt19937 rng(3);
    for (const Display display : {Display::PinyinOnly, Display::PinyinHanzi, Display::PinyinLines,
                                  Display::PinyinHanziLines}) {
        o.DisplayMode = display;
        EXPECT_EQ(Streamed(passes, o, text, 4096, kChunk, rng), Reference(passes, o, text));
    }
}

// With pinyin and hanzi and more items to a line than the text holds, the whole text is one
// layout line (or row): its pinyin goes on chunk by chunk, and its hanzi line, written when the
// line closes, is handed on in pieces too, never as one long piece.
TEST(ConversionStream, LongHanziLineIsHandedOnInPieces) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    const MarkingPasses passes(d);
    std::u16string text;
    while (text.size() < 30000) text += u"我们今天去学校，中华人民共和国𠀀。他说一个不对！";
    constexpr std::size_t kChunk = 64;
    for (const auto& [display, letterCase] :
         {std::pair{Display::PinyinHanzi, Casing::Capital},
          std::pair{Display::PinyinHanzi, Casing::Upper},
          std::pair{Display::PinyinHanziLines, Casing::Capital},
          std::pair{Display::PinyinHanziLines, Casing::Upper}}) {
        ConversionOptions o;
        o.DisplayMode = display;
        o.ItemsPerLine = 2147483647;
        o.LetterCase = letterCase;
        std::u16string out;
        std::size_t longest = 0;
        ConversionStream stream(
            passes, o,
            [&](std::u16string_view piece) {
                out += piece;
                longest = std::max(longest, piece.size());
            },
            {}, kChunk);
        for (std::size_t i = 0; i < text.size(); i += 1000) stream.Feed(text.substr(i, 1000));
        stream.Finish();
        EXPECT_EQ(out, Reference(passes, o, text));
        EXPECT_LE(longest, 32 * kChunk);
    }
}

// In the by-line layouts, text without hanzi is laid out as it comes: a long stretch of it
// is not held until the next hanzi or the end.
TEST(ConversionStream, ByLineLayoutsWriteOtherTextAsItComes) {
    const MarkingPasses passes(testing::SmallDictionary());
    std::u16string text = u"中华";
    while (text.size() < 200000) text += u"Lorem ipsum, dolor (sit) amet 42.\r\n";
    for (const Display display : {Display::PinyinLines, Display::PinyinHanziLines}) {
        ConversionOptions o;
        o.DisplayMode = display;
        std::u16string out;
        std::size_t fed = 0, mostBehind = 0;
        ConversionStream stream(
            passes, o, [&](std::u16string_view piece) { out += piece; }, {}, 256);
        for (; fed < text.size(); fed += 1000) {
            stream.Feed(text.substr(fed, 1000));
            const std::size_t in = std::min(fed + 1000, text.size());
            if (out.size() < in) mostBehind = std::max(mostBehind, in - out.size());
        }
        stream.Finish();
        EXPECT_EQ(out, Reference(passes, o, text));
        EXPECT_LE(mostBehind, 4000u);
    }
}

TEST(ConversionStream, YieldCanAbandonTheRun) {
    const MarkingPasses passes(testing::SmallDictionary());
    ConversionOptions o;
    o.DisplayMode = Display::PinyinHanzi;
    std::u16string text;
    for (int i = 0; i < 20000; ++i) text += u"中华人民，";
    int calls = 0;
    ConversionStream stream(passes, o, {}, [&] { return ++calls < 3; });
    EXPECT_THROW(stream.Feed(text), RunAbandoned);
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace quillet
