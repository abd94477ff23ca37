// The annotated runs against the text layouts: on random texts fed in pieces, the runs hold
// the source, and their syllables laid out are the pinyin-only layout of the same options.
#include <gtest/gtest.h>
#include <unicode/utf16.h>

#include <array>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "dictionary/LoadTable.h"
#include "engine/AnnotatedStream.h"
#include "engine/ConversionRun.h"
#include "engine/LineLayout.h"
#include "support/Fixtures.h"
#include "support/LayoutOracle.h"
#include "support/RandomText.h"

namespace quillet {
namespace {

struct OwnedRun {
    std::u16string text, pinyin;
    bool operator==(const OwnedRun&) const = default;
};

void PrintTo(const OwnedRun& run, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(run.text) << ", " << ::testing::PrintToString(run.pinyin)
        << "}";
}

// Feeds `text` in pieces of random sizes from 1 to `maxPiece`.
std::vector<OwnedRun> Annotate(const MarkingPasses& passes, const ConversionOptions& o,
                               std::u16string_view text, std::size_t maxPiece,
                               std::size_t chunkUnits, std::mt19937& rng) {
    std::vector<OwnedRun> runs;
    AnnotatedStream stream(
        passes, o,
        [&](std::span<const AnnotatedRun> piece) {
            for (const AnnotatedRun& r : piece)
                runs.push_back({std::u16string(r.text), std::u16string(r.pinyin)});
        },
        {}, chunkUnits);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t size = 1 + rng() % maxPiece;
        stream.Feed(text.substr(i, size));
        i += size;
    }
    stream.Finish();
    return runs;
}

// With `syllableStyles` the options include tone numbers and v for ü, on tables whose readings
// pair up with their hanzi.
void ExpectRunsAgreeWithLayout(const PinyinDictionary& d, int rounds, bool syllableStyles) {
    const MarkingPasses passes(d);
    ASSERT_TRUE(passes.Problems().empty());
    std::mt19937 rng(14);
    const std::int32_t counts[] = {1, 3, 10, -2, INT32_MAX};
    for (int round = 0; round < rounds; ++round) {
        const std::u16string text = testing::RandomSourceText(d, rng);
        ConversionOptions o;
        o.ToneStyle = rng() % 2 ? Tone::Marked : Tone::Plain;
        if (syllableStyles) {
            o.ToneStyle = std::array{Tone::Marked, Tone::Plain, Tone::Number}[rng() % 3];
            o.NeutralTone =
                o.ToneStyle == Tone::Number && rng() % 2 ? NeutralDigit::Five : NeutralDigit::None;
            o.UAs = o.ToneStyle != Tone::Marked && rng() % 2 ? ULetter::V : ULetter::U;
        }
        o.YiBuTones = rng() % 2 ? YiBu::Teaching : YiBu::Original;
        o.LetterCase = std::array{Casing::Capital, Casing::Upper, Casing::Lower}[rng() % 3];
        o.DisplayMode = rng() % 2 ? Display::PinyinHanzi : Display::PinyinOnly;  // no effect
        const std::size_t maxPiece = 1 + rng() % 64;
        const std::size_t chunkUnits = 1 + rng() % 64;
        const std::vector<OwnedRun> runs = Annotate(passes, o, text, maxPiece, chunkUnits, rng);

        // The runs hold the source; a hanzi run is one code point with a syllable, and the
        // other text between two hanzi is one run, whatever the chunks. Put back together
        // with the passes' marks, they give the text the pinyin-only layout splits into
        // items, a U+FFFF of the source standing in as another unit that is only text; the
        // letter case goes over the laid-out text.
        const char16_t standIn =
            oracle::StandIn(text, [&](char16_t c) { return passes.IsKeyChar(c); });
        std::u16string source, converted;
        bool afterOther = false;
        for (const OwnedRun& run : runs) {
            ASSERT_FALSE(run.text.empty()) << "round " << round;
            ASSERT_FALSE(afterOther && run.pinyin.empty()) << "round " << round;  // one run
            afterOther = run.pinyin.empty();
            source += run.text;
            if (run.pinyin.empty()) {
                converted += oracle::Replaced(run.text, kSyllableMark, standIn);
            } else {
                ASSERT_EQ(run.text.size(), U16_IS_LEAD(run.text[0]) ? 2u : 1u) << "round " << round;
                // the syllable comes in the asked case already
                ASSERT_EQ(ApplyLetterCase(run.pinyin, o.LetterCase), run.pinyin)
                    << "round " << round;
                converted += run.pinyin + std::u16string(kSpacedMark);
            }
        }
        ASSERT_EQ(source, text) << "round " << round;
        o.DisplayMode = Display::PinyinOnly;
        o.ItemsPerLine = counts[rng() % std::size(counts)];
        ASSERT_EQ(oracle::Replaced(
                      ApplyLetterCase(LayoutPinyinOnly(converted, o.ItemsPerLine), o.LetterCase),
                      standIn, kSyllableMark),
                  FinishConversion(passes, o, text))
            << "round " << round << ", pieces up to " << maxPiece << ", chunks of " << chunkUnits;
    }
}

TEST(AnnotatedStream, RunsAgreeWithThePinyinOnlyLayoutOnSmallTables) {
    PinyinDictionary d = testing::SmallDictionary();
    ExpectRunsAgreeWithLayout(d, 2000, true);  // the hanzi read off the source

    // A key beyond the Basic Multilingual Plane: a surrogate pair read off the source.
    d.DistinctWord.push_back(u"𠀀");
    d.OnlyWordPY.push_back(u"Qiu");
    d.OnlyWordPYSD.push_back(u"Qiū");
    d.DistinctWordLastIndex += 1;
    ASSERT_NE(MarkingPasses(d).MarkedChars(), nullptr);
    ExpectRunsAgreeWithLayout(d, 2000, true);

    // Keys beyond the Basic Multilingual Plane under more lead surrogates than the classes of
    // MarkedChars hold (255): the hanzi items come from the marked text.
    for (char32_t c = 0x10000; c < 0x10000 + 256 * 0x400; c += 0x400) {
        d.DistinctWord.push_back({static_cast<char16_t>(0xD7C0 + (c >> 10)), u'\xDC01'});
        d.OnlyWordPY.push_back(u"Ba");
        d.OnlyWordPYSD.push_back(u"Bā");
    }
    d.DistinctWordLastIndex = static_cast<std::int32_t>(d.DistinctWord.size()) - 1;
    ASSERT_EQ(MarkingPasses(d).MarkedChars(), nullptr);
    ExpectRunsAgreeWithLayout(d, 2000, false);
}

TEST(AnnotatedStream, RunsAgreeWithThePinyinOnlyLayoutOnTheShippedTables) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    ExpectRunsAgreeWithLayout(d, 400, true);
}

// Other text between two hanzi is one run, line breaks and marker characters kept as they
// are; the letter case reaches the syllables only.
TEST(AnnotatedStream, RunsOfOneText) {
    const MarkingPasses passes(testing::SmallDictionary());
    ConversionOptions o;
    o.LetterCase = Casing::Upper;
    std::mt19937 rng(1);
    const std::vector<OwnedRun> expected = {
        {u"\r\n", u""},  {u"你", u"NǏ"}, {u"好", u"HǍO"},  {u"，a@$ b\r\n\r\n", u""},
        {u"女", u"NǙ"},  {u"儿", u"ÉR"}, {u"爱", u"ÀI"},   {u"国", u"GUÓ"},
        {u"主", u"ZHǓ"}, {u"义", u"YÌ"}, {u" 𠀀x\r", u""},
    };
    EXPECT_EQ(Annotate(passes, o, u"\r\n你好，a@$ b\r\n\r\n女儿爱国主义 𠀀x\r", 1000, 8192, rng),
              expected);
    EXPECT_TRUE(Annotate(passes, o, u"", 1, 8192, rng).empty());
}

// Long stretches of other text come in runs of a bounded size, cut the same way whatever the
// chunks and pieces, never inside a surrogate pair or a CR LF.
TEST(AnnotatedStream, LongOtherTextInRunsThatDoNotDependOnTheChunks) {
    const MarkingPasses passes(testing::SmallDictionary());
    std::mt19937 rng(3);
    const std::u16string others[] = {u"a", u"\r\n", u"𠀀", u"，"};
    std::u16string text;
    for (int stretch = 0; stretch < 3; ++stretch) {
        for (std::size_t i = 0; i < 3 * AnnotatedStream::kOtherRunUnits / 2; ++i)
            text += others[rng() % std::size(others)];
        text += u"中华";
    }
    const ConversionOptions o;
    const std::vector<OwnedRun> runs = Annotate(passes, o, text, 20000, 8192, rng);
    std::u16string source;
    for (const OwnedRun& run : runs) {
        source += run.text;
        ASSERT_LE(run.text.size(), AnnotatedStream::kOtherRunUnits);
        ASSERT_FALSE(U16_IS_TRAIL(run.text.front()) || run.text.front() == u'\n');
    }
    EXPECT_EQ(source, text);
    EXPECT_GT(runs.size(), 3u * 4u);  // each stretch in at least two runs
    EXPECT_EQ(Annotate(passes, o, text, 7, 13, rng), runs);
    EXPECT_EQ(Annotate(passes, o, text, 100000, 100000, rng), runs);
}

TEST(AnnotatedStream, YieldCanAbandonTheRun) {
    const MarkingPasses passes(testing::SmallDictionary());
    std::u16string text;
    for (int i = 0; i < 20000; ++i) text += u"中华人民，";
    int calls = 0;
    AnnotatedStream stream(
        passes, ConversionOptions{}, [](std::span<const AnnotatedRun>) {},
        [&] { return ++calls < 3; });
    EXPECT_THROW(stream.Feed(text), RunAbandoned);
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace quillet
