#include <gtest/gtest.h>

#include "engine/ConversionRun.h"
#include "support/Fixtures.h"

namespace quillet {
namespace {

TEST(ConversionRun, ParseCount) {
    const std::pair<std::u16string, std::int32_t> cases[] = {
        {u"10", 10},
        {u"99", 99},
        {u"1.", 1},
        {u"", 0},
        {u"0", 0},
        {u".", 0},
        {u"..", 0},
        {u".4", 0},
        {u".5", 0},
        {u".6", 1},
        {u"0.5", 0},
        {u"1.5", 2},
        {u"2.5", 2},
        {u"3.5", 4},
        {u"2.51", 3},
        {u"2.50000", 2},
        {u" 7", 7},
        {u"\t+8", 8},
        {u"-3", -3},
        {u"-2.5", -2},
        {u"12abc", 12},
        {u"abc", 0},
        {u"1.2.3", 1},
        {u"- 3", 0},
        {u"5 6", 5},
        {u"2147483647", 2147483647},
        {u"2147483648", 2147483647},
        {u"99999999999999999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(ParseCount(text), count)
            << ::testing::PrintToString(std::string(text.begin(), text.end()));
}

TEST(ConversionRun, PrepareConversionNormalisesTheCountFirst) {
    struct Case {
        std::u16string count, source, countAfter;
        bool proceeds;
    };
    const Case cases[] = {
        {u"10", u"中", u"10", true}, {u"", u"中", u"1", true},   {u"0", u"中", u"1", true},
        {u".", u"中", u"1", true},   {u".4", u"中", u"1", true}, {u".5", u"中", u"1", true},
        {u".6", u"中", u".6", true}, {u"0", u"", u"1", false},   {u"10", u"", u"10", false},
    };
    for (Case c : cases) {
        std::u16string count = c.count;
        EXPECT_EQ(PrepareConversion(count, c.source), c.proceeds);
        EXPECT_EQ(count, c.countAfter);
    }
    EXPECT_EQ(ReadConversionOptions({.ToneStyle = kToneMarked,
                                     .DisplayMode = kDisplayPinyin,
                                     .LetterCase = kCaseCapital,
                                     .ItemsPerLine = u".6"})
                  .ItemsPerLine,
              1);
}

TEST(ConversionRun, LetterCase) {
    const MarkingPasses passes(testing::SmallDictionary());
    auto run = [&](Display display, Casing letterCase, std::u16string_view text) {
        ConversionOptions options;
        options.DisplayMode = display;
        options.LetterCase = letterCase;
        return FinishConversion(passes, options, text);
    };
    EXPECT_EQ(run(Display::PinyinOnly, Casing::Capital, u"爱国"), u"ài Guó ");
    EXPECT_EQ(run(Display::PinyinOnly, Casing::Upper, u"爱国"), u"ÀI GUÓ ");
    EXPECT_EQ(run(Display::PinyinOnly, Casing::Lower, u"爱国"), u"ài guó ");
    EXPECT_EQ(run(Display::PinyinHanzi, Casing::Upper, u"Ab女儿"), u"ABNǙ\tÉR\t\r\nAB女\t儿\t");
    EXPECT_EQ(run(Display::PinyinOnly, Casing::Unrecognised, u"爱国"), std::nullopt);
    EXPECT_EQ(ToUpperPerCodePoint(u"lüè ǖ \U00010428"), u"LÜÈ Ǖ \U00010400");
    EXPECT_EQ(ToLowerPerCodePoint(u"ZHŌNG 中 Ü"), u"zhōng 中 ü");
}

}  // namespace
}  // namespace quillet
