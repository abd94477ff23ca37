#include <gtest/gtest.h>

#include <string>

#include "dictionary/LoadTable.h"
#include "text/Codepages.h"

namespace quillet {
using namespace std::string_literals;
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Dictionary, SplitKeepsEmptyItemsAndLoneBreaks) {
    using V = std::vector<std::u16string>;
    EXPECT_EQ(SplitTableText(u""), V{});
    EXPECT_EQ(SplitTableText(u"a"), V{u"a"});
    EXPECT_EQ(SplitTableText(u"a\r\nb\r\n"), (V{u"a", u"b", u""}));
    EXPECT_EQ(SplitTableText(u"\r\n\r\n"), (V{u"", u"", u""}));
    EXPECT_EQ(SplitTableText(u"a\rb\nc\n\r"), V{u"a\rb\nc\n\r"});
}

TEST(Dictionary, DecodesCodePage936Strictly) {
    // 中 = D6D0, ā = A8A1, ǘ = A8B6, ü = A8B9; trailing NUL padding is dropped.
    std::string error;
    auto items = DecodeTable(Bytes("\xD6\xD0\r\nZh\xA8\xAD"
                                   "ng\r\n\xA8\xA1\xA8\xB6\xA8\xB9\0\0\0"s),
                             error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(items, (std::vector<std::u16string>{u"中", u"Zhōng", u"āǘü"}));
    // A truncated double-byte character is reported, not turned into a substitute.
    items = DecodeTable(Bytes("\xD6\xD0\r\n\xD6"), error);
    EXPECT_TRUE(items.empty());
    EXPECT_NE(error.find("offset"), std::string::npos);
    EXPECT_EQ(EncodeCp936(u"Lüè中"), std::optional<std::string>("L\xA8\xB9\xA8\xA8\xD6\xD0"));
    EXPECT_EQ(EncodeCp936(u"\U00020000"), std::nullopt);
}

TEST(Dictionary, AnUnreadableTableComesOutEmptyInsteadOfBorrowingAnother) {
    const auto good = Bytes("\xD6\xD0");
    const auto bad = Bytes("\x81\x7F");  // 0x7F is no trail byte
    const auto word = Bytes("\xD6\xD0\xB9\xFA");
    const std::span<const std::uint8_t> stored[6] = {good, word, bad, bad, good, good};
    PinyinDictionary d;
    const auto problems = LoadPinyinDictionary(d, stored);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("MuchWordPY"), std::string::npos);
    EXPECT_TRUE(d.MuchWordPY.empty());
    EXPECT_TRUE(d.MuchWordPYSD.empty());
    EXPECT_EQ(d.MuchWord, std::vector<std::u16string>{u"中国"});
    EXPECT_EQ(d.DistinctWordLastIndex, 0);
    EXPECT_EQ(d.MuchWordLastIndex, 0);

    // Empty tables decode, so the content checks run on them and refuse the empty keys.
    const std::span<const std::uint8_t> empty[6] = {};
    EXPECT_EQ(LoadPinyinDictionary(d, empty),
              (std::vector<std::string>{"table DistinctWord is empty", "table MuchWord is empty"}));
    EXPECT_EQ(d.DistinctWordLastIndex, -1);
    EXPECT_EQ(d.MuchWordLastIndex, -1);
}

}  // namespace
}  // namespace quillet
