// Code page 936 and GB18030: round trips, the offset of the first bad byte, and the texts the
// strict encoders refuse.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "text/Codepages.h"

namespace quillet {
namespace {

enum class Codepage { kCp936, kGb18030 };

std::optional<std::u16string> Decode(Codepage page, std::string_view bytes,
                                     std::size_t* badOffset = nullptr) {
    return page == Codepage::kCp936 ? DecodeCp936(bytes, badOffset)
                                    : DecodeGb18030(bytes, badOffset);
}

std::optional<std::string> Encode(Codepage page, std::u16string_view text) {
    return page == Codepage::kCp936 ? EncodeCp936(text) : EncodeGb18030(text);
}

constexpr Codepage kCp936 = Codepage::kCp936;
constexpr Codepage kGb18030 = Codepage::kGb18030;

TEST(Codepages, RoundTrips) {
    struct Case {
        const char* what;
        Codepage page;
        std::u16string_view text;
        std::string_view bytes;
    };
    const Case cases[] = {
        {"empty", kCp936, u"", ""},
        {"empty", kGb18030, u"", ""},
        {"ASCII with CR LF", kCp936, u"Zh\r\n", "Zh\r\n"},
        {"hanzi", kCp936, u"工作室", "\xB9\xA4\xD7\xF7\xCA\xD2"},
        {"hanzi", kGb18030, u"工作室", "\xB9\xA4\xD7\xF7\xCA\xD2"},
        {"marked vowels", kCp936, u"Lüè", "L\xA8\xB9\xA8\xA8"},
        {"euro sign at 0x80", kCp936, u"\u20AC", "\x80"},
        {"euro sign", kGb18030, u"\u20AC", "\xA2\xE3"},
        {"first four-byte code", kGb18030, u"\u0080", "\x81\x30\x81\x30"},
        {"soft hyphen (four bytes)", kGb18030, u"a\u00ADb",
         "a\x81\x30\x85\x32"
         "b"},
        {"hangul (four bytes)", kGb18030, u"한", "\x83\x36\x84\x33"},
        {"plane 2 hanzi", kGb18030, u"\U00020000", "\x95\x32\x82\x36"},
        {"last code point", kGb18030, u"\U0010FFFF", "\xE3\x32\x9A\x35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.page, c.bytes), std::u16string(c.text));
        EXPECT_EQ(Encode(c.page, c.text), std::string(c.bytes));
    }
}

// GB18030 reads code page 936 text too: the one single byte the two differ on, 0x80 (the euro
// sign in code page 936, no character in GB18030), reads as U+20AC where a character starts.
// Encoding writes GB18030's own form of the euro sign.
TEST(Codepages, Gb18030ReadsTheCodePage936EuroSign) {
    struct Case {
        std::string_view bytes;
        std::u16string_view text;
    };
    const Case cases[] = {
        {"\x80", u"€"},
        {"\x80"
         "5\xD6\xD0\x80\x80",
         u"€5中€€"},
        {"\x81\x80\x80", u"亐€"},  // 0x80 as a trail byte is part of a pair
        {"\x81\x30\x81\x30\x80", u"\u0080€"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeGb18030(c.bytes), std::u16string(c.text));
    EXPECT_EQ(EncodeGb18030(u"€"), std::optional<std::string>("\xA2\xE3"));
}

TEST(Codepages, DecodingReportsTheFirstBadByte) {
    struct Case {
        const char* what;
        Codepage page;
        std::string_view bytes;
        std::size_t badOffset;
    };
    const Case cases[] = {
        {"truncated double byte", kCp936, "\xD6\xD0\xD6", 2},
        {"0x7F is no trail byte", kCp936, "ab\x81\x7F", 2},
        {"no four-byte codes", kCp936, "\x81\x30\x81\x30", 0},
        {"truncated double byte", kGb18030, "\xD6\xD0\xD6", 2},
        {"0xFF alone", kGb18030, "ab\xFF", 2},
        {"0xFF after the euro sign", kGb18030, "\x80\xFF", 1},
        {"0x80 spoiling a four-byte code", kGb18030, "a\x81\x30\x80", 1},
        {"four-byte code cut after three", kGb18030, "a\x81\x30\x81", 1},
        {"four-byte code cut after two", kGb18030, "a\x81\x30", 1},
        {"bad third byte", kGb18030, "\x81\x30\x41\x42", 0},
        {"bad fourth byte after a good code", kGb18030, "\x81\x30\x81\x30\x81\x30\xFF\x30", 4},
        {"past the last code point", kGb18030, "\xE3\x32\x9A\x36", 0},
        {"between the BMP and plane 1", kGb18030, "\x84\x31\xA5\x30", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t badOffset = 999;
        EXPECT_EQ(Decode(c.page, c.bytes, &badOffset), std::nullopt);
        EXPECT_EQ(badOffset, c.badOffset);
    }
}

// A character is accepted only with the bytes that decode back to it; one that the
// converter would drop or change refuses the whole text around it.
TEST(Codepages, EncodesOnlyWhatDecodesBackToTheSameText) {
    struct Case {
        const char* what;
        Codepage page;
        std::u16string_view text;
    };
    const Case cases[] = {
        {"soft hyphen", kCp936, u"Qu\u00ADillet"},
        {"zero-width space", kCp936, u"Qu\u200Billet"},
        {"right-to-left mark", kCp936, u"Qu\u200Fillet"},
        {"byte-order mark", kCp936, u"\uFEFFQuillet"},
        {"tag character", kCp936, u"Quillet\U000E0001"},
        {"unpaired high surrogate", kCp936, u"Qu\xD800illet"},
        {"unpaired low surrogate", kCp936, u"Qu\xDC00illet"},
        {"hangul", kCp936, u"한"},
        {"plane 2 hanzi", kCp936, u"\U00020000"},
        {"unpaired high surrogate", kGb18030, u"Qu\xD800illet"},
        {"unpaired low surrogate", kGb18030, u"Qu\xDC00illet"},
        {"pair in the wrong order", kGb18030, u"\xDC00\xD800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Encode(c.page, c.text), std::nullopt);
    }
}

}  // namespace
}  // namespace quillet
