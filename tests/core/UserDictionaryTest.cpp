// Reading a user dictionary: how syllables may be written, what makes a row bad and what the
// message says, and the edits that keep the rest of the file as it was.
#include <gtest/gtest.h>

#include "dictionary/UserDictionary.h"

namespace quillet {
namespace {

// The tables read every hanzi but 龘 in these tests.
bool ReadsAllBut龘(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5 && c != U'龘'; }

TEST(UserDictionary, SyllablesAreReadInEveryWrittenForm) {
    struct Case {
        std::u16string_view written, syllable;  // empty: not a syllable
    } cases[] = {
        {u"xíng", u"xíng"}, {u"Xing2", u"xíng"}, {u"XÍNG", u"xíng"}, {u"hao3", u"hǎo"},
        {u"haǒ", u"hǎo"},   {u"gou4", u"gòu"},   {u"liu2", u"liú"},  {u"gui4", u"guì"},
        {u"lv4", u"lǜ"},    {u"lu:4", u"lǜ"},    {u"lü4", u"lǜ"},    {u"lǜ", u"lǜ"},
        {u"nv3", u"nǚ"},    {u"lve4", u"lüè"},   {u"ma5", u"ma"},    {u"ma", u"ma"},
        {u"de", u"de"},     {u"er2", u"ér"},     {u"a1", u"ā"},      {u"m", u"m"},
        {u"xx", u""},       {u"ma6", u""},       {u"ma0", u""},      {u"má2", u""},
        {u"ma1a", u""},     {u"jv3", u""},       {u"m2", u""},       {u"", u""},
        {u"zhōng1", u""},   {u"好", u""},
    };
    for (const Case& c : cases) {
        std::u16string syllable;
        const bool ok = NormalizeSyllable(c.written, syllable);
        EXPECT_EQ(ok, !c.syllable.empty()) << std::string(c.written.begin(), c.written.end());
        if (ok) {
            EXPECT_EQ(syllable, c.syllable);
        }
    }
}

TEST(UserDictionary, RowsCommentsAndBadRows) {
    const std::u16string text =
        u"\uFEFF# 我的词典\r\n"
        u"一行人 yī xíng rén   # 一群人\r\n"
        u"\r\n"
        u"还书\thuan2\u3000shu1\r\n"
        u"还 huán\r\n"
        u"一行 yi\r\n"           // too few syllables
        u"不对 bu4 dui4 le\r\n"  // too many
        u"单田芳 shan4 tian2 fangg\r\n"
        u"龘龘 da2 da2\r\n"
        u"abc a b c\r\n"
        u"人人人人人人人人人人人人人人人人人人人人人人人人人人人人人人人人人\r\n"
        u"好\n";  // no syllable
    const ParsedUserDictionary parsed = ParseUserDictionary(text, ReadsAllBut龘);
    ASSERT_EQ(parsed.rows.size(), 3u);
    EXPECT_EQ(parsed.rows[0].key, u"一行人");
    EXPECT_EQ(parsed.rows[0].syllables, (std::vector<std::u16string>{u"yī", u"xíng", u"rén"}));
    EXPECT_EQ(parsed.rows[0].line, 2u);
    EXPECT_EQ(parsed.rows[1].syllables, (std::vector<std::u16string>{u"huán", u"shū"}));
    EXPECT_EQ(parsed.rows[2].line, 5u);

    const std::pair<std::size_t, std::string> expected[] = {
        {6, "2 hanzi but 1 syllable"},
        {7, "2 hanzi but 3 syllables"},
        {8, "\"fangg\" is not a pinyin syllable"},
        {9, "\"龘\" is not a character the dictionary reads"},
        {10, "\"a\" is not a character the dictionary reads"},
        {11, "the word has 33 hanzi, more than 32"},
        {12, "1 hanzi but 0 syllables"},
    };
    ASSERT_EQ(parsed.problems.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(parsed.problems[i].line, expected[i].first);
        EXPECT_EQ(DescribeUserRowProblem(parsed.problems[i]), expected[i].second);
    }
}

TEST(UserDictionary, EditsKeepTheRestOfTheFile) {
    const std::u16string text =
        u"# 我的词典\r\n还 huán\r\n这是 坏行\r\n一行人 yi2 xing2 ren2\r\n还 hái\r\n";
    // The last row of the key takes the new reading, the earlier one goes; the bad line stays.
    EXPECT_EQ(SetUserRow(text, u"还", {u"huán"}, ReadsAllBut龘),
              u"# 我的词典\r\n这是 坏行\r\n一行人 yi2 xing2 ren2\r\n还 huán\r\n");
    EXPECT_EQ(SetUserRow(text, u"单田芳", {u"shàn", u"tián", u"fāng"}, ReadsAllBut龘),
              text + u"单田芳 shàn tián fāng\r\n");
    EXPECT_EQ(SetUserRow(u"# 只有注释", u"行", {u"xíng"}, ReadsAllBut龘), u"# 只有注释\n行 xíng\n");
    EXPECT_EQ(RemoveUserRow(text, u"还", ReadsAllBut龘),
              u"# 我的词典\r\n这是 坏行\r\n一行人 yi2 xing2 ren2\r\n");
    EXPECT_EQ(RemoveUserRow(text, u"这是", ReadsAllBut龘), text);  // a bad line is not a row
}

}  // namespace
}  // namespace quillet
