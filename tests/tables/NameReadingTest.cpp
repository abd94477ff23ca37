// The name mode on the shipped tables: surnames at the start of each name read by the surname
// table, everything else as the passes read it, a user row before the surname table; and the
// surname table's checks.
#include <gtest/gtest.h>

#include <string>

#include "dictionary/SurnameTable.h"
#include "engine/ConversionRun.h"
#include "engine/ConversionStream.h"
#include "engine/NameReading.h"
#include "resources/EmbeddedResources.h"
#include "tables/ShippedTables.h"

namespace quillet {
namespace {

const MarkingPasses& Passes() {
    const ShippedTables& tables = OpenShippedTables();
    EXPECT_NE(tables.passes, nullptr) << tables.error;
    return *tables.passes;
}

const std::vector<SurnameRow>& Surnames() {
    std::string error;
    const std::vector<SurnameRow>* rows = OpenShippedSurnames(&error);
    EXPECT_NE(rows, nullptr) << error;
    return *rows;
}

std::u16string ConvertNames(const MarkingPasses& passes, const NameReading& names,
                            std::u16string_view source, Tone tone = Tone::Marked) {
    ConversionOptions o;
    o.ToneStyle = tone;
    o.ItemsPerLine = 100;
    o.Names = &names;
    return FinishConversion(passes, o, source);
}

TEST(NameReading, SurnamesAtTheStartOfEachName) {
    const NameReading names(Surnames());
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        // Single surnames the passes read otherwise, then compound ones.
        {u"单田芳", u"Shàn Tián Fāng "},
        {u"曾国藩", u"Zēng Guó Fān "},
        {u"查良镛", u"Zhā Liáng Yōng "},
        {u"解缙", u"Xiè Jìn "},
        {u"仇英", u"Qiú Yīng "},
        {u"朴槿惠", u"Piáo Jǐn Huì "},
        {u"盖聂", u"Gě Niè "},
        {u"尉缭", u"Wèi Liáo "},
        {u"乐毅", u"Yuè Yì "},
        {u"尉迟恭", u"Yù Chí Gōng "},
        {u"万俟卨", u"Mò Qí Xiè "},
        {u"单于夫罗", u"Chán Yú Fū Luó "},
        {u"长孙无忌", u"Zhǎng Sūn Wú Jì "},
        {u"澹台灭明", u"Tán Tái Miè Míng "},
        // The first letter carries the mark: written as the tables write such syllables.
        {u"区寄", u"ōu Jì "},
        // A surname hanzi inside a given name, and a surname alone.
        {u"张曾", u"Zhāng Céng "},
        {u"王单", u"Wáng Dān "},
        {u"曾", u"Zēng "},
        // Every separator starts a name; other punctuation does not.
        {u"曾巩、曾布，曾肇,曾纡 曾纮\t曾\u3000曾\r\n曾",
         u"Zēng Gǒng 、Zēng Bù ，Zēng Zhào ,Zēng Yū  "
         u"Zēng Hóng \tZēng \u3000Zēng \r\nZēng "},
        {u"曾。曾", u"Zēng 。Céng "},
    };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(ConvertNames(Passes(), names, source), expected)
            << ::testing::PrintToString(std::u16string(source));
    // Without tone marks, and the text as a whole without the name mode.
    EXPECT_EQ(ConvertNames(Passes(), names, u"区寄，单田芳", Tone::Plain),
              u"Ou Ji ，Shan Tian Fang ");
    ConversionOptions o;
    EXPECT_EQ(FinishConversion(Passes(), o, u"单田芳"), u"Dān Tián Fāng ");
}

// A user row whose key starts on a surname's hanzi reads it, not the surname table; a row
// elsewhere in the name leaves the surname to the table.
TEST(NameReading, UserRowWinsOverTheSurnameTable) {
    const std::vector<UserRow> rows = {
        {u"单田", {u"dān", u"tián"}, 1},
        {u"迟恭", {u"zhì", u"gōng"}, 2},
        {u"芳", {u"fàng"}, 3},
    };
    const MarkingPasses passes = Passes().WithUserRows(rows);
    const NameReading names(Surnames(), rows);
    EXPECT_EQ(ConvertNames(passes, names, u"单田芳"), u"Dān Tián Fàng ");
    EXPECT_EQ(ConvertNames(passes, names, u"尉迟恭"), u"Wèi Zhì Gōng ");
    EXPECT_EQ(ConvertNames(passes, names, u"曾芳"), u"Zēng Fàng ");
}

// A name cut from its surname by the stream's chunks reads as it would whole: the piece after
// a separator at a chunk's end starts a name, the piece after a hanzi does not.
TEST(NameReading, ChunksOfAStream) {
    const NameReading names(Surnames());
    ConversionOptions o;
    o.ItemsPerLine = 100;
    o.Names = &names;
    std::u16string source;
    for (int i = 0; i < 400; ++i) source += u"单田芳、张曾，";
    std::u16string whole, chunked;
    ConversionStream big(Passes(), o, [&](std::u16string_view t) { whole += t; });
    big.Feed(source);
    big.Finish();
    ConversionStream small(
        Passes(), o, [&](std::u16string_view t) { chunked += t; }, {}, 5);
    for (std::size_t i = 0; i < source.size(); i += 3) small.Feed(source.substr(i, 3));
    small.Finish();
    EXPECT_EQ(chunked, whole);
    const std::u16string_view start = u"Shàn Tián Fāng 、Zhāng Céng ，Shàn Tián ";
    EXPECT_EQ(whole.substr(0, start.size()), start);
}

TEST(SurnameTable, ShippedTableLoads) {
    std::span<const std::uint8_t> stored;
    ASSERT_TRUE(FindEmbeddedTable(kSurnameTableName, stored));
    std::vector<SurnameRow> rows;
    EXPECT_TRUE(LoadSurnames(stored, rows).empty());
    EXPECT_GT(rows.size(), 400u);
    EXPECT_EQ(rows.size(), Surnames().size());
}

TEST(SurnameTable, EachDamageIsNamed) {
    const std::pair<std::string, std::string> cases[] = {
        {"单\tshàn\n曾\tzēng", "table Surnames does not end with a line break"},
        {"", "table Surnames is empty"},
        {"单\tsh\xFF\n", "table Surnames is not valid UTF-8 (bad byte at offset 6)"},
        {"单 shàn\n", "table Surnames item 0 (单 shàn): it has no TAB after its surname"},
        {"司马相\tsī mǎ xiàng\n",
         "table Surnames item 0 (司马相 sī mǎ xiàng): its surname is not one or two hanzi"},
        {"A\ta\n",
         "table Surnames item 0 (A a): its surname is not one or two hanzi of "
         "U+4E00..U+9FA5"},
        {"单\tShàn\n",
         "table Surnames item 0 (单 Shàn): \"Shàn\" is no Hanyu Pinyin syllable in lower case "
         "with its tone mark"},
        {"单\tshàn \n",
         "table Surnames item 0 (单 shàn ): \"\" is no Hanyu Pinyin syllable in "
         "lower case with its tone mark"},
        {"尉迟\tyù\n", "table Surnames item 0 (尉迟 yù): it has 1 syllables for 2 hanzi"},
        {"曾\tzēng\n单\tshàn\n",
         "table Surnames item 1 (单 shàn): it does not follow the item before it in code point "
         "order"},
        {"单\tshàn\n单\tshàn\n",
         "table Surnames item 1 (单 shàn): it does not follow the item before it in code point "
         "order"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<SurnameRow> rows;
        const auto problems =
            LoadSurnames({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, rows);
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems.front(), message);
        EXPECT_TRUE(rows.empty());
    }
    // Many faults: the first five, then a count.
    std::string many;
    for (int i = 0; i < 8; ++i) many += "单\tdān x\n";
    std::vector<SurnameRow> rows;
    const auto problems =
        LoadSurnames({reinterpret_cast<const std::uint8_t*>(many.data()), many.size()}, rows);
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_EQ(problems.back(), "table Surnames has 3 more faults like these");
}

}  // namespace
}  // namespace quillet
