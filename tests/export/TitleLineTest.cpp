// A title line taken from the text: the first line with more than spaces, and the text under it
// without that line, whatever pieces the runs come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/TitleLine.h"

namespace quillet {
namespace {

TEST(TitleLineTest, FirstLineIsTheFirstLineWithText) {
    const struct {
        std::u16string_view source, line;
    } cases[] = {
        {u"静夜思\r\n床前明月光", u"静夜思"},
        {u"\r\n\u3000 \n  静夜思  \n床", u"静夜思"},  // blank lines and spaces around it
        {u"李白 静夜思", u"李白 静夜思"},             // a source of one line
        {u"标题\r床", u"标题"},                       // a lone CR ends it too
        {u" \r\n\t", u""},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstLineOf(c.source), c.line);
}

// The runs of "静夜思\r\n\r\n床前，光。\n": hanzi with their syllables, other text between.
std::vector<AnnotatedRun> Poem() {
    return {{u"  ", {}},        {u"静", u"jìng"},   {u"夜", u"yè"},   {u"思", u"sī"},
            {u" \r\n\r\n", {}}, {u"床", u"chuáng"}, {u"前", u"qián"}, {u"，", {}},
            {u"光", u"guāng"},  {u"。\n", {}}};
}

std::u16string Passed(std::size_t pieceSize, std::vector<AnnotatedRun> runs) {
    std::u16string out;
    auto sink = WithoutFirstLine([&out](std::span<const AnnotatedRun> got) {
        for (const AnnotatedRun& run : got) {
            out += run.text;
            if (!run.pinyin.empty()) (out += u'/') += run.pinyin;
        }
    });
    for (std::size_t at = 0; at < runs.size(); at += pieceSize)
        sink(std::span(runs).subspan(at, std::min(pieceSize, runs.size() - at)));
    return out;
}

TEST(TitleLineTest, TheTextUnderItLeavesOutTheLineAndTheBreaksAfterIt) {
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(100)})
        EXPECT_EQ(Passed(piece, Poem()), u"床/chuáng前/qián，光/guāng。\n") << piece;
    // The body may start inside a run of other text, spaces kept; a text of one line leaves
    // nothing.
    EXPECT_EQ(Passed(2, {{u"题\n\n\u3000\u3000第二行", {}}, {u"床", u"chuáng"}}),
              u"\u3000\u3000第二行床/chuáng");
    EXPECT_EQ(Passed(1, {{u"静", u"jìng"}, {u"夜", u"yè"}}), u"");
}

}  // namespace
}  // namespace quillet
