// UTF-8 <-> UTF-16: round trips, the offset of the first bad byte, unpaired surrogates, and
// the sizes handed to ICU.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/Utf8.h"

namespace quillet {
namespace {

TEST(Utf8, RoundTrips) {
    struct Case {
        std::u16string_view text;
        std::string_view bytes;
    };
    const Case cases[] = {
        {u"", ""},
        {u"a\r\n\t", "a\r\n\t"},
        {u"Zhōng", "Zh\xC5\x8Dng"},
        {u"中", "\xE4\xB8\xAD"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"𠀀", "\xF0\xA0\x80\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {u"\uFEFFa",
         "\xEF\xBB\xBF"
         "a"},  // a byte-order mark is text like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(DecodeUtf8(c.bytes), std::u16string(c.text));
        EXPECT_EQ(EncodeUtf8(c.text), std::string(c.bytes));
        EXPECT_EQ(EncodeUtf8WithReplacement(c.text), c.bytes);
    }
}

TEST(Utf8, DecodingReportsTheFirstBadByte) {
    struct Case {
        const char* what;
        std::string_view bytes;
        std::size_t badOffset;
    };
    const Case cases[] = {
        {"overlong slash", "\xC0\xAF", 0},
        {"encoded high surrogate", "ab\xED\xA0\x80", 2},
        {"encoded low surrogate", "\xED\xB0\x80", 0},
        {"stray continuation byte", "a\x80", 1},
        {"cut after two of three bytes", "a\xE4\xB8", 1},
        {"cut after three of four bytes", "\xF0\xA0\x80", 0},
        {"cut, then ASCII", "\xE4\xB8z", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"0xF5 lead byte", "\xF5\x80\x80\x80", 0},
        {"0xFF after a hanzi", "\xE4\xB8\xAD\xFF", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t badOffset = 999;
        EXPECT_EQ(DecodeUtf8(c.bytes, &badOffset), std::nullopt);
        EXPECT_EQ(badOffset, c.badOffset);
    }
}

TEST(Utf8, UnpairedSurrogatesAreRefusedOrReplaced) {
    struct Case {
        std::u16string_view text;
        std::string_view replaced;
    };
    const Case cases[] = {
        {u"a\xD800", "a\xEF\xBF\xBD"},
        {u"\xDC00z", "\xEF\xBF\xBDz"},
        {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in the wrong order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.replaced)));
        EXPECT_EQ(EncodeUtf8(c.text), std::nullopt);
        EXPECT_EQ(EncodeUtf8WithReplacement(c.text), c.replaced);
    }
}

TEST(Utf8, SizesHandedToIcuAreCheckedNotNarrowed) {
    constexpr std::size_t kInt32Max = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(IcuLength(0), 0);
    EXPECT_EQ(IcuLength(kInt32Max), std::numeric_limits<std::int32_t>::max());
    EXPECT_THROW(IcuLength(kInt32Max + 1), std::length_error);
    EXPECT_THROW(IcuLength(std::size_t{1} << 32), std::length_error);  // would narrow to 0

    // 62,000,000 hanzi, one per line with the hanzi line under it: about 744 million UTF-16
    // units of result, whose UTF-8 room passes 2^31. Sizes stay 64-bit until handed to ICU.
    const std::size_t resultUnits = 62'000'000ull * 12;
    EXPECT_EQ(MaxUtf8Bytes(resultUnits), 2'232'000'000ull);
    EXPECT_THROW(IcuLength(MaxUtf8Bytes(resultUnits)), std::length_error);
    EXPECT_THROW(MaxUtf8Bytes(std::numeric_limits<std::size_t>::max() / 3 + 1), std::length_error);
}

// Names in messages: every byte of a control character, and every byte that is not UTF-8, as
// \xNN; everything else, the backslash of a Windows path included, as it is.
TEST(Utf8, EscapeControlsShowsControlCharactersAndStrayBytes) {
    using namespace std::literals;
    struct Case {
        std::string_view name;
        std::string_view shown;
    };
    const Case cases[] = {
        {"", ""},
        {"D:\\汉字 é\xC2\xA0~.txt", "D:\\汉字 é\xC2\xA0~.txt"},  // NBSP is no control
        {"a\x1B[2J\x1B]0;title\x07"
         "b",
         "a\\x1b[2J\\x1b]0;title\\x07b"},
        {"tab\tline\ncr\rdel\x7F"sv, "tab\\x09line\\x0acr\\x0ddel\\x7f"},
        {"nul\0!"sv, "nul\\x00!"},
        {"C1 CSI \xC2\x9B"
         "31m, NEL \xC2\x85",
         "C1 CSI \\xc2\\x9b31m, NEL \\xc2\\x85"},
        {"lone \x9B"
         "31m",
         "lone \\x9b31m"},                   // CSI to an 8-bit terminal
        {"\xD6\xD0.txt", "\\xd6\\xd0.txt"},  // code page 936, not UTF-8
        {"cut \xE4\xB8", "cut \\xe4\\xb8"},
        {"\xFF\xE4\xB8\xAD", "\\xff中"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace quillet
