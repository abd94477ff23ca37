// The streaming text conversions, fed in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/StreamCodecs.h"

namespace {

using namespace quillet;

// Splits `whole` into pieces of `size` (0: one piece).
template <typename Text>
std::vector<Text> Pieces(const Text& whole, std::size_t size) {
    std::vector<Text> pieces;
    for (std::size_t i = 0; i < whole.size(); i += size ? size : whole.size())
        pieces.push_back(whole.substr(i, size ? size : whole.size()));
    return pieces;
}

struct DecodeCase {
    std::string input;
    std::u16string text;  // what it decodes to, when it is valid
    int badOffset = -1;   // else where the first bad byte is
};

// Decodes `pieces` with a fresh `Reader` and checks the text, or the offset of the first bad
// byte.
template <typename Reader>
void ExpectDecoded(const DecodeCase& c, const std::vector<std::string>& pieces,
                   const std::string& what) {
    Reader reader;
    std::u16string out;
    bool ok = true;
    std::u16string_view text;
    for (const std::string& piece : pieces) {
        if (ok) ok = reader.Decode(piece, false, text);
        if (ok) out += text;
    }
    if (ok) ok = reader.Decode({}, true, text);
    if (ok) out += text;
    ASSERT_EQ(ok, c.badOffset < 0) << what;
    if (ok)
        EXPECT_EQ(out, c.text) << what;
    else
        EXPECT_EQ(reader.BadOffset(), static_cast<std::uint64_t>(c.badOffset)) << what;
}

// Decodes `c.input` in pieces of `size`, and cut into three pieces at every two positions
// (a cut at 0 or at the end leaves an empty piece, and so covers the whole input and every
// single cut).
template <typename Reader>
void ExpectDecodedInPieces(const DecodeCase& c, std::size_t size) {
    ExpectDecoded<Reader>(c, Pieces(c.input, size),
                          c.input + " in pieces of " + std::to_string(size));
}

template <typename Reader>
void ExpectDecodedCutAnywhere(const DecodeCase& c) {
    const std::size_t n = c.input.size();
    for (std::size_t i = 0; i <= n; ++i)
        for (std::size_t j = i; j <= n; ++j)
            ExpectDecoded<Reader>(
                c, {c.input.substr(0, i), c.input.substr(i, j - i), c.input.substr(j)},
                c.input + " cut at " + std::to_string(i) + " and " + std::to_string(j));
}

// Whatever the piece sizes: a byte-order mark at the start only, sequences and CR LF pairs
// across piece edges, and a bad byte found at its offset in the whole input.
TEST(StreamCodecs, ReadsUtf8InPiecesOfAnySize) {
    const DecodeCase cases[] = {
        {"\xEF\xBB\xBF中a\r\nb\rc\nd\r\r\n\n\r", u"中a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n"},
        {"a\xEF\xBB\xBF", u"a\uFEFF"},  // a mark past the start is text
        {"\xF0\xA0\x80\x80\xE4\xB8\xAD\xC3\xA9", u"𠀀中é"},
        {"", u""},
        {"\xEF\xBB\xBF", u""},
        {"\xEF\xBB", u"", 0},  // a cut-short mark is neither a mark nor UTF-8
        {"中\xE4\xB8", u"", 3},
        {"\xEF\xBB\xBF"
         "ab\xFF",
         u"", 5},
        {"ab\xE0\x80\x80", u"", 2},  // overlong
        {"\xED\xA0\x80", u"", 0},    // an encoded surrogate
        {"abc\x80", u"", 3},
    };
    for (const DecodeCase& c : cases) {
        for (std::size_t size : {0, 1, 2, 3, 4, 5, 7}) ExpectDecodedInPieces<Utf8Reader>(c, size);
        ExpectDecodedCutAnywhere<Utf8Reader>(c);
    }
}

// GB18030 (and so GBK) the same way: two- and four-byte sequences across piece edges, the
// byte-order mark, line breaks, code page 936's euro sign 0x80, and bad or cut-short
// sequences found at their offsets in the whole input, also when the bytes that make a
// sequence bad come in a later piece than its start.
TEST(StreamCodecs, ReadsGb18030InPiecesOfAnySize) {
    const DecodeCase cases[] = {
        {"\x84\x31\x95\x33\xD6\xD0\xCE\xC4"
         "a\r\nb\rc\nd",
         u"中文a\r\nb\r\nc\r\nd"},
        {"\x95\x32\x82\x36\xA2\xE3"
         "x",
         u"𠀀€x"},
        {"a\x84\x31\x95\x33", u"a\uFEFF"},  // a mark past the start is text
        {"", u""},
        // 0x80 where a character starts is code page 936's euro sign; as a trail byte it is
        // part of a GB18030 pair (亐), or spoils a four-byte sequence.
        {"\x80"
         "5\xD6\xD0\x80\x80",
         u"€5中€€"},
        {"\x81\x80\x80", u"亐€"},
        {"\x81\x30\x81\x30\x80", u"\u0080€"},
        {"a\x81\x30\x80", u"", 1},
        {"\xD6\xD0\xD6", u"", 2},  // cut short at the end
        {"ab\xFF", u"", 2},
        {"\x80\xFF", u"", 1},
        {"\xD6\xD0\x95\x32\x82", u"", 2},
        // The byte after a four-byte sequence's first two spoils it: the sequence is bad
        // from its first byte, whichever piece the spoiling byte comes in.
        {"a\x81\x30\x41zz", u"", 1},
        {"ab\x81\x30\x81\x41z", u"", 2},
        {"\xD6\xD0\x81\x30\x81\x30\x81\x30\xFF", u"", 6},
    };
    for (const DecodeCase& c : cases) {
        for (std::size_t size : {0, 1, 2, 3, 5}) ExpectDecodedInPieces<Gb18030Reader>(c, size);
        ExpectDecodedCutAnywhere<Gb18030Reader>(c);
    }
}

TEST(StreamCodecs, WritesTheSameBytesWhateverThePieceSize) {
    // Surrogate pairs and CR LF pairs fall across piece edges for the small sizes.
    const std::u16string text = u"a\r\n𠀀中\r\r\n\n𠀀\rb𠀀\r";
    struct Case {
        std::u16string_view lineEnd;
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {u"\n", text, "a\n\xF0\xA0\x80\x80中\n\n\n\xF0\xA0\x80\x80\nb\xF0\xA0\x80\x80\n"},
        {u"\r\n", text,
         "a\r\n\xF0\xA0\x80\x80中\r\n\r\n\r\n\xF0\xA0\x80\x80\r\nb\xF0\xA0\x80\x80\r\n"},
        {u"\n", u"x\xD800y\xDC00", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},  // unpaired surrogates
        {u"\n", u"x\xD800", "x\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        for (std::size_t size : {0, 1, 2, 3, 5}) {
            Utf8Writer writer(c.lineEnd);
            std::string out;
            for (const std::u16string& piece : Pieces(c.text, size))
                out += writer.Encode(piece, false);
            out += writer.Encode({}, true);
            EXPECT_EQ(out, c.expected) << "pieces of " << size;
        }
    }
}

}  // namespace
