// The input reader and the text conversions of quillet-convert on their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/InputReader.h"
#include "cli/TextCodec.h"
#include "text/Utf8.h"

namespace {

using namespace quillet::cli;

TEST(TextCodec, APieceFitsIcuLengths) {
    // The largest piece WriteUtf8 encodes: every unit a line break of two units, plus the
    // unit that completes a pair or a CR LF.
    EXPECT_NO_THROW(quillet::IcuLength(quillet::MaxUtf8Bytes(2 * (kPieceUnits + 1))));
}

TEST(TextCodec, WritesTheSameBytesWhateverThePieceSize) {
    // Surrogate pairs and CR LF pairs fall across piece edges for the small sizes.
    const std::u16string text = u"a\r\n𠀀中\r\r\n\n𠀀\rb𠀀\r";
    const std::u16string lone = u"x\xD800y";  // an unpaired surrogate
    struct Case {
        std::u16string_view lineEnd;
        std::string expected;
    };
    const Case cases[] = {
        {u"\n", "a\n\xF0\xA0\x80\x80中\n\n\n\xF0\xA0\x80\x80\nb\xF0\xA0\x80\x80\n"},
        {u"\r\n", "a\r\n\xF0\xA0\x80\x80中\r\n\r\n\r\n\xF0\xA0\x80\x80\r\nb\xF0\xA0\x80\x80\r\n"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, kPieceUnits}) {
            std::string out;
            int calls = 0;
            EXPECT_TRUE(WriteUtf8(
                text, c.lineEnd,
                [&](std::string_view b) {
                    out += b;
                    ++calls;
                    return true;
                },
                piece));
            EXPECT_EQ(out, c.expected) << "piece " << piece;
            if (piece == 1) {
                EXPECT_GT(calls, 8);
            }
        }
    }
    std::string out;
    WriteUtf8(
        lone, u"\n", [&](std::string_view b) { return out += b, true; }, 1);
    EXPECT_EQ(out, "x\xEF\xBF\xBDy");

    int calls = 0;
    EXPECT_FALSE(WriteUtf8(
        text, u"\n", [&](std::string_view) { return ++calls, false; }, 1));
    EXPECT_EQ(calls, 1);  // stops at the first refused piece
}

TEST(TextCodec, LineBreaksBecomeCrLf) {
    EXPECT_EQ(ToCrLfLineBreaks(u"a\rb\nc\r\nd\r\r\ne\n\rf\r"),
              u"a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\nf\r\n");
    EXPECT_EQ(ToCrLfLineBreaks(u""), u"");
}

TEST(InputReader, StopsOneByteBeyondTheLimit) {
    const int zero = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    InputBytes r = ReadAtMost(zero, 100'000);  // an endless source
    ::close(zero);
    EXPECT_EQ(r.status, InputBytes::Status::TooLarge);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "12345", 5), 5);
    ::close(pipeFds[1]);
    r = ReadAtMost(pipeFds[0], 5);  // exactly the limit
    ::close(pipeFds[0]);
    EXPECT_EQ(r.status, InputBytes::Status::Ok);
    EXPECT_EQ(r.bytes, "12345");

    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "123456", 6), 6);
    ::close(pipeFds[1]);
    r = ReadAtMost(pipeFds[0], 5);
    ::close(pipeFds[0]);
    EXPECT_EQ(r.status, InputBytes::Status::TooLarge);

    r = ReadAtMost(-1, 5);
    EXPECT_EQ(r.status, InputBytes::Status::Failed);
    EXPECT_EQ(r.error, EBADF);
}

}  // namespace
