#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/MarkingPasses.h"
#include "support/Fixtures.h"
#include "support/LiteralOracle.h"
#include "support/TableImages.h"

namespace quillet {
namespace {

using testing::SmallDictionary;

TEST(MarkingPasses, RowOrderExamplesOnSmallTables) {
    const PinyinDictionary d = SmallDictionary();
    const MarkingPasses passes(d);
    ASSERT_TRUE(passes.Problems().empty());

    // Rows are tried in table order, without a longest-match rule; the tables' " @$" after each
    // syllable is written as U+FFFF after a space.
    const std::u16string afterWords = passes.ConvertWordsPYSD(u"中华人民共和国");
    EXPECT_EQ(afterWords, u"中Huá \uFFFFRén \uFFFF民Gòng \uFFFFHé \uFFFFGuó \uFFFF");
    EXPECT_EQ(passes.ConvertCharsPYSD(afterWords),
              u"Zhōng \uFFFFHuá \uFFFFRén \uFFFFMín \uFFFFGòng \uFFFFHé \uFFFFGuó \uFFFF");

    struct Case {
        std::u16string in, wordsThenChars;
        bool toned;
    };
    const Case cases[] = {
        {u"仿佛", u"Fǎng \uFFFFFú \uFFFF", true},  // a word listed twice takes its first reading
        {u"爱国主义", u"ài \uFFFFGuó \uFFFFZhǔ \uFFFFYì \uFFFF",
         true},  // the shorter word stands first
        {u"女儿", u"Nǚ \uFFFFér \uFFFF", true},
        {u"暴行", u"Bào \uFFFFXíng \uFFFF", true},  // the word's reading, not the character's
        {u"你好", u"Ni \uFFFFHao \uFFFF", false},
        {u"你好。\r\n世界", u"Ni \uFFFFHao \uFFFF。\r\nShi \uFFFFJie \uFFFF", false},
        {u"abc", u"abc", false},
        {u"。，！", u"。，！", true},
        {u"", u"", true},
        {u"a@$b 中 @$", u"a@$b Zhong \uFFFF @$", false},   // "@$" of the source is text
        {u"\U00020000国", u"\U00020000Guó \uFFFF", true},  // a character outside the table stays
    };
    for (const Case& c : cases) {
        const std::u16string got = c.toned ? passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(c.in))
                                           : passes.ConvertCharsPY(passes.ConvertWordsPY(c.in));
        EXPECT_EQ(got, c.wordsThenChars);
    }
    EXPECT_EQ(passes.MarkHanzi(u"你好"), u"你\uFFFF好\uFFFF");
    EXPECT_EQ(passes.MarkHanzi(u"abc"), u"abc");
}

TEST(MarkingPasses, YieldIsCalledAndCanAbandonTheRun) {
    const MarkingPasses passes(SmallDictionary());
    const std::u16string text(50000, u'中');
    int calls = 0;
    passes.ConvertCharsPY(text, [&] { return ++calls, true; });
    EXPECT_GT(calls, 5);
    EXPECT_THROW(passes.ConvertCharsPY(text, [] { return false; }), RunAbandoned);
}

// Tables whose readings could be matched by a later row, or are empty, are refused: the
// pass is left empty and the problem is reported.
TEST(MarkingPasses, RefusesTablesTheFastMatcherCannotReproduce) {
    struct Case {
        std::vector<std::u16string> words, readings;
        bool refused;
    };
    const Case cases[] = {
        {{u"甲乙", u"丙丁"}, {u"x @$y @$", u"z @$w @$"}, false},
        {{u"戊己", u"甲丁"}, {u"", u"x @$y @$"}, true},              // empty reading
        {{u"甲乙", u"丙丁"}, {u"丙 @$y @$", u"z @$w @$"}, true},     // contains a later key's char
        {{u"甲乙", u"丙丁"}, {u"x @$y @$", u"丙 @$w @$"}, false},    // only earlier/own keys
        {{u"", u"丙丁"}, {u"", u"z @$w @$"}, false},                 // empty key: changes nothing
        {{u"甲乙", u"丙丁"}, {u"x \uFFFFy @$", u"z @$w @$"}, true},  // the passes' own mark
        {{u"甲\uFFFF", u"丙丁"}, {u"x @$y @$", u"z @$w @$"}, true},
    };
    for (const Case& c : cases) {
        PinyinDictionary d;
        d.MuchWord = c.words;
        d.MuchWordPY = d.MuchWordPYSD = c.readings;
        d.MuchWordLastIndex = static_cast<std::int32_t>(c.words.size()) - 1;
        const MarkingPasses passes(d);
        EXPECT_EQ(!passes.Problems().empty(), c.refused) << ::testing::PrintToString(c.readings);
        if (c.refused) {
            EXPECT_EQ(passes.ConvertWordsPY(u"甲乙丙丁戊己"), u"甲乙丙丁戊己");
        }
    }
    // A reading table shorter than its key table is reported, not read past its end.
    PinyinDictionary d = SmallDictionary();
    d.OnlyWordPY.resize(3);
    const MarkingPasses passes(d);
    ASSERT_EQ(passes.Problems().size(), 1u);
    EXPECT_NE(passes.Problems()[0].find("OnlyWordPY"), std::string::npos);
    EXPECT_EQ(passes.ConvertCharsPY(u"中"), u"中");
    // A character listed twice would be marked twice.
    d = SmallDictionary();
    d.DistinctWord.push_back(u"中");
    d.OnlyWordPY.push_back(u"X");
    d.OnlyWordPYSD.push_back(u"X");
    d.DistinctWordLastIndex++;
    EXPECT_FALSE(MarkingPasses(d).Problems().empty());
}

TEST(MarkingPasses, CandidateThatIsNotTakenBlocksNothing) {
    PinyinDictionary d;
    d.MuchWord = {u"丁甲", u"甲甲"};
    d.MuchWordPY = d.MuchWordPYSD = {u"x", u"y"};
    d.MuchWordLastIndex = 1;
    EXPECT_EQ(MarkingPasses(d).ConvertWordsPY(u"丁甲甲甲"), u"xy");
    EXPECT_EQ(oracle::ConvertWordsPY(d, u"丁甲甲甲"), u"xy");
}

// Random tables and texts: the fast passes must equal the row-by-row replacement exactly,
// and the passes opened from their table image must equal them.
TEST(MarkingPasses, MatchTheRowByRowReplacementOnGeneratedTablesAndTexts) {
    std::mt19937 rng(20261213);
    const std::u16string hanzi = u"甲乙丙丁戊己庚辛";
    const std::u16string others[] = {u"a",   u"。", u"\r\n",       u"\r",     u"\n",  u"@$",
                                     u" @$", u" ",  u"\U00020000", u"\uFA11", u"\xFF"};
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    int compared = 0, refused = 0, fused = 0;
    for (int round = 0; round < 400; ++round) {
        PinyinDictionary d;
        // Keys of 0..4 characters (duplicates and overlaps are frequent with 8 letters).
        const std::size_t words = 1 + pick(12);
        for (std::size_t i = 0; i < words; ++i) {
            std::u16string key;
            for (std::size_t n = pick(5); n > 0; --n) key.push_back(hanzi[pick(hanzi.size())]);
            d.MuchWord.push_back(key);
            std::u16string reading;
            for (std::size_t n = 0; n < std::max<std::size_t>(key.size(), pick(8) == 0 ? 0 : 1);
                 ++n)
                reading += pick(10) == 0 ? std::u16string(1, hanzi[pick(hanzi.size())]) : u"Ab @$";
            d.MuchWordPY.push_back(reading);
        }
        d.MuchWordPYSD = d.MuchWordPY;
        for (auto& r : d.MuchWordPYSD) std::replace(r.begin(), r.end(), u'b', u'B');
        d.MuchWordLastIndex = static_cast<std::int32_t>(words) - 1;
        // Single characters, sometimes with a multi-character key.
        for (std::size_t i = 0; i < 6; ++i) {
            std::u16string key(1, hanzi[pick(hanzi.size())]);
            if (pick(4) == 0) key.push_back(hanzi[pick(hanzi.size())]);
            d.DistinctWord.push_back(key);
            d.OnlyWordPY.push_back(pick(12) == 0 ? u"" : u"Zh");
        }
        d.OnlyWordPYSD = d.OnlyWordPY;
        d.DistinctWordLastIndex = 5;

        const MarkingPasses passes(d);
        // The same passes written to a table image and used from it.
        const testing::ImageCopy image(TableImage::Write(passes));
        std::string error;
        const auto opened = TableImage::Open(image.bytes(), error);
        ASSERT_TRUE(opened) << error;
        for (char16_t c : hanzi) ASSERT_EQ(opened->IsKeyChar(c), passes.IsKeyChar(c));
        const bool wordsRefused =
            std::any_of(passes.Problems().begin(), passes.Problems().end(),
                        [](const auto& p) { return p.find("MuchWordPY ") != std::string::npos; });
        const bool charsRefused =
            std::any_of(passes.Problems().begin(), passes.Problems().end(),
                        [](const auto& p) { return p.find("OnlyWordPY ") != std::string::npos; });
        const bool markRefused =
            std::any_of(passes.Problems().begin(), passes.Problems().end(),
                        [](const auto& p) { return p.find("DistinctWord") != std::string::npos; });
        refused += wordsRefused;
        for (int t = 0; t < 20; ++t) {
            std::u16string text;
            for (std::size_t n = pick(40); n > 0; --n) {
                if (pick(3) == 0)
                    text += others[pick(std::size(others))];
                else
                    text.push_back(hanzi[pick(hanzi.size())]);
            }
            if (!wordsRefused) {
                ASSERT_EQ(passes.ConvertWordsPY(text), oracle::ConvertWordsPY(d, text));
                // The toned pass shares the toneless pass's matcher.
                ASSERT_EQ(passes.ConvertWordsPYSD(text), oracle::ConvertWordsPYSD(d, text));
                ++compared;
            }
            if (!charsRefused) {
                ASSERT_EQ(passes.ConvertCharsPY(text), oracle::ConvertCharsPY(d, text));
            }
            if (!charsRefused && !wordsRefused) {
                // Both passes in one scan (or one after the other when a reading holds a
                // character the second pass would convert).
                ASSERT_EQ(passes.ConvertWordsThenChars(text, false).str(),
                          oracle::ConvertCharsPY(d, oracle::ConvertWordsPY(d, text)));
                fused += passes.WordPass(false).CanRunThen(passes.CharPass(false));
            }
            if (!markRefused) {
                ASSERT_EQ(passes.MarkHanzi(text), oracle::MarkHanzi(d, text));
            }
            testing::ExpectSameConversions(*opened, passes, text);
        }
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(refused, 20);  // the generator does produce tables the loader must refuse
    EXPECT_GT(fused, 300);   // and tables on which the two passes run in one scan
}

}  // namespace
}  // namespace quillet
