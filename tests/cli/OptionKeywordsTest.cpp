/*
 * Checks FromKeyword over the option keyword tables: sample words must map to their enum values in
 * each table, and a list of near misses must get nullopt from the tone, layout and case tables.
 */
#include <gtest/gtest.h>

#include "cli/OptionKeywords.h"

namespace quillet::cli {
namespace {

// The command's keywords are exact, lower-case words; anything else is refused (nullopt),
// never mapped to a default.
TEST(OptionKeywords, ExactWordsOnly) {
    EXPECT_EQ(FromKeyword(kToneKeywords, "marked"), Tone::Marked);
    EXPECT_EQ(FromKeyword(kToneKeywords, "plain"), Tone::Plain);
    EXPECT_EQ(FromKeyword(kToneKeywords, "number"), Tone::Number);
    EXPECT_EQ(FromKeyword(kToneKeywords, "first-letter"), Tone::FirstLetter);
    // Layout words map to Display values whose names differ from the word; "pinyin" gives
    // PinyinOnly.
    EXPECT_EQ(FromKeyword(kLayoutKeywords, "pinyin"), Display::PinyinOnly);
    EXPECT_EQ(FromKeyword(kLayoutKeywords, "pinyin-hanzi"), Display::PinyinHanzi);
    EXPECT_EQ(FromKeyword(kCaseKeywords, "capital"), Casing::Capital);
    EXPECT_EQ(FromKeyword(kCaseKeywords, "upper"), Casing::Upper);
    EXPECT_EQ(FromKeyword(kCaseKeywords, "lower"), Casing::Lower);
    EXPECT_EQ(FromKeyword(kYiBuKeywords, "original"), YiBu::Original);
    // Keywords can be a digit or a single letter.
    EXPECT_EQ(FromKeyword(kNeutralKeywords, "5"), NeutralDigit::Five);
    EXPECT_EQ(FromKeyword(kULetterKeywords, "v"), ULetter::V);
    // These words differ from real keywords by case, trailing space or separator, or are empty or
    // unknown.
    for (const std::string_view word :
         {"", "Plain", "plain ", "loud", "hanzi", "pinyin_hanzi", "title", "拼音无声调"}) {
        // Streaming the word names the failing input in the message.
        EXPECT_EQ(FromKeyword(kToneKeywords, word), std::nullopt) << word;
        EXPECT_EQ(FromKeyword(kLayoutKeywords, word), std::nullopt) << word;
        EXPECT_EQ(FromKeyword(kCaseKeywords, word), std::nullopt) << word;
    }
}

}  // namespace
}  // namespace quillet::cli
