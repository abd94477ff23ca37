#include <gtest/gtest.h>

#include "engine/ConversionOptions.h"

namespace quillet {
namespace {

// Each window list recognises its own texts exactly. Any other text (empty, a text of
// another list, a near miss, a keyword of the command) means tone marks, pinyin with hanzi,
// and a letter case that changes nothing.
TEST(ConversionOptions, WindowTexts) {
    struct Case {
        std::u16string_view text;
        Tone tone;
        Display display;
        Casing casing;
    };
    constexpr Tone M = Tone::Marked;
    constexpr Display H = Display::PinyinHanzi;
    constexpr Casing U = Casing::Unrecognised;
    const Case cases[] = {
        {u"拼音带声调", M, H, U},
        {u"拼音无声调", Tone::Plain, H, U},
        {u"只显示拼音", M, Display::PinyinOnly, U},
        {u"显示拼音汉字", M, H, U},
        {u"首字母大写", M, H, Casing::Capital},
        {u"全部大写", M, H, Casing::Upper},
        {u"全部小写", M, H, Casing::Lower},
        {u"", M, H, U},
        {u"其他", M, H, U},
        {u"拼音无声调 ", M, H, U},
        {u" 只显示拼音", M, H, U},
        {u"全部大写\r\n", M, H, U},
        {u"plain", M, H, U},
        {u"pinyin", M, H, U},
        {u"upper", M, H, U},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(std::u16string(c.text));
        EXPECT_EQ(ToneFromText(c.text), c.tone) << what;
        EXPECT_EQ(DisplayFromText(c.text), c.display) << what;
        EXPECT_EQ(CasingFromText(c.text), c.casing) << what;
    }
    // The lists are filled from the same tables the texts are read back with.
    for (const auto& name : kToneNames) EXPECT_EQ(ToneFromText(name.text), name.value);
    for (const auto& name : kDisplayNames) EXPECT_EQ(DisplayFromText(name.text), name.value);
    for (const auto& name : kCasingNames) EXPECT_EQ(CasingFromText(name.text), name.value);
}

// The command's keywords are exact, lower-case words; anything else is refused (nullopt),
// never mapped to a default.
TEST(ConversionOptions, CommandKeywords) {
    EXPECT_EQ(FromKeyword(kToneNames, "marked"), Tone::Marked);
    EXPECT_EQ(FromKeyword(kToneNames, "plain"), Tone::Plain);
    EXPECT_EQ(FromKeyword(kDisplayNames, "pinyin"), Display::PinyinOnly);
    EXPECT_EQ(FromKeyword(kDisplayNames, "pinyin-hanzi"), Display::PinyinHanzi);
    EXPECT_EQ(FromKeyword(kCasingNames, "capital"), Casing::Capital);
    EXPECT_EQ(FromKeyword(kCasingNames, "upper"), Casing::Upper);
    EXPECT_EQ(FromKeyword(kCasingNames, "lower"), Casing::Lower);
    // Tone numbers are the command's only: the window's list keeps its two tone texts.
    EXPECT_EQ(FromKeyword(kCommandToneNames, "marked"), Tone::Marked);
    EXPECT_EQ(FromKeyword(kCommandToneNames, "plain"), Tone::Plain);
    EXPECT_EQ(FromKeyword(kCommandToneNames, "number"), Tone::Number);
    EXPECT_EQ(FromKeyword(kToneNames, "number"), std::nullopt);
    EXPECT_EQ(std::size(kToneNames), 2u);
    for (const std::string_view word :
         {"", "Plain", "plain ", "loud", "hanzi", "pinyin_hanzi", "title", "拼音无声调"}) {
        EXPECT_EQ(FromKeyword(kToneNames, word), std::nullopt) << word;
        EXPECT_EQ(FromKeyword(kDisplayNames, word), std::nullopt) << word;
        EXPECT_EQ(FromKeyword(kCasingNames, word), std::nullopt) << word;
    }
}

// Each named text lands in its own field; the count is read once and 0 becomes 1.
TEST(ConversionOptions, ReadConversionOptions) {
    const ConversionOptions read = ReadConversionOptions({.ToneStyle = u"拼音无声调",
                                                          .DisplayMode = u"显示拼音汉字",
                                                          .LetterCase = u"全部小写",
                                                          .ItemsPerLine = u"3.5"});
    EXPECT_EQ(read.ToneStyle, Tone::Plain);
    EXPECT_EQ(read.DisplayMode, Display::PinyinHanzi);
    EXPECT_EQ(read.LetterCase, Casing::Lower);
    EXPECT_EQ(read.ItemsPerLine, 4);

    const ConversionOptions empty = ReadConversionOptions({});
    EXPECT_EQ(empty.ToneStyle, Tone::Marked);
    EXPECT_EQ(empty.DisplayMode, Display::PinyinHanzi);
    EXPECT_EQ(empty.LetterCase, Casing::Unrecognised);
    EXPECT_EQ(empty.ItemsPerLine, 1);
}

}  // namespace
}  // namespace quillet
