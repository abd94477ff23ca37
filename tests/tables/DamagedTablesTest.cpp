// Damaged tables that still decode are refused at load: each case below changes the shipped
// tables a little, stores them again in code page 936 and expects LoadPinyinDictionary to name
// the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/ExtensionTable.h"
#include "dictionary/LoadTable.h"
#include "dictionary/TableChecks.h"
#include "resources/EmbeddedResources.h"
#include "text/Codepages.h"
#include "text/Utf8.h"

namespace quillet {
namespace {

enum { kDistinctWord, kMuchWord, kMuchWordPY, kMuchWordPYSD, kOnlyWordPY, kOnlyWordPYSD };

// The six tables as rows, stored again with `separator` between the rows.
struct Tables {
    std::vector<std::u16string> rows[6];
    std::u16string separator = u"\r\n";

    std::vector<std::u16string>& operator[](int table) { return rows[table]; }
    std::size_t RowOf(int table, std::u16string_view key) const {
        const auto& r = rows[table];
        return static_cast<std::size_t>(std::find(r.begin(), r.end(), key) - r.begin());
    }
};

Tables Shipped() {
    Tables t;
    for (int i = 0; i < 6; ++i) {
        std::span<const std::uint8_t> bytes;
        EXPECT_TRUE(FindEmbeddedTable(kTableNames[i], bytes));
        std::string error;
        t.rows[i] = DecodeTable(bytes, error);
        EXPECT_EQ(error, "");
    }
    return t;
}

std::vector<std::string> Load(const Tables& t) {
    std::vector<std::uint8_t> stored[6];
    std::span<const std::uint8_t> spans[6];
    for (int i = 0; i < 6; ++i) {
        std::u16string text;
        for (std::size_t r = 0; r < t.rows[i].size(); ++r)
            text += (r ? t.separator : u"") + t.rows[i][r];
        const auto bytes = EncodeCp936(text);
        EXPECT_TRUE(bytes.has_value()) << kTableNames[i];
        if (bytes) stored[i].assign(bytes->begin(), bytes->end());
        spans[i] = stored[i];
    }
    PinyinDictionary d;
    return LoadPinyinDictionary(d, spans);
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

std::string Utf8(std::u16string_view s) { return EncodeUtf8WithReplacement(s); }

TEST(DamagedTables, ShippedTablesPass) {
    EXPECT_EQ(Joined(Load(Shipped())), "");
    PinyinDictionary d;
    EXPECT_EQ(Joined(LoadPinyinDictionary(d)), "");
}

// Each mutation changes the shipped tables and returns a fragment the problems must hold.
// `zhong` is the DistinctWord row of 中 (Zhong / Zhōng), `word` the first two-hanzi MuchWord row.
struct Mutation {
    const char* what;
    std::function<std::string(Tables&, std::size_t zhong, std::size_t word)> apply;
};

const Mutation kMutations[] = {
    {"empty character table",
     [](Tables& t, auto, auto) {
         t[kDistinctWord].clear();
         return "table DistinctWord is empty";
     }},
    {"empty word table",
     [](Tables& t, auto, auto) {
         t[kMuchWord].clear();
         return "table MuchWord is empty";
     }},
    {"CR LF turned into LF",
     [](Tables& t, auto, auto) {
         t.separator = u"\n";
         return "table DistinctWord row 0 (";  // one row of every hanzi, LF between them
     }},
    {"DistinctWord cut at a row boundary",
     [](Tables& t, auto, auto) {
         t[kDistinctWord].resize(10000);
         return "table OnlyWordPY has 20902 rows, but DistinctWord has 10000";
     }},
    {"one row deleted from MuchWord",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWord].erase(t[kMuchWord].begin() + static_cast<std::ptrdiff_t>(word));
         const std::size_t n = t[kMuchWord].size();
         return "table MuchWordPY has " + std::to_string(n + 1) + " rows, but MuchWord has " +
                std::to_string(n);
     }},
    {"row inserted into OnlyWordPY",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY].insert(t[kOnlyWordPY].begin() + static_cast<std::ptrdiff_t>(zhong),
                               u"Zhong");
         return "table OnlyWordPY has 20903 rows, but DistinctWord has 20902";
     }},
    {"character key @",
     [](Tables& t, std::size_t zhong, auto) {
         t[kDistinctWord][zhong] = u"@";
         return "(@): the key holds \"@\"";
     }},
    {"word key with $",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWord][word][1] = u'$';
         return "the key holds \"$\"";
     }},
    {"word key with a space",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWord][word].insert(1, u" ");
         return "the key holds a space";
     }},
    {"NUL inside a key",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWord][word].insert(1, 1, u'\0');
         return "the key holds NUL";
     }},
    {"NUL inside a reading",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPYSD][zhong] = std::u16string(u"Zh\0ōng", 6);
         return "table OnlyWordPYSD row " + std::to_string(zhong) +
                " (中): toned syllable \"Zh<U+0000>ōng\" holds NUL";
     }},
    {"word key of one hanzi",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWord][word].resize(1);
         return "the key has 1 hanzi, not 2..32";
     }},
    {"word key of 33 hanzi",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWord][word] = std::u16string(33, u'中');
         return "the key has 33 hanzi, not 2..32";
     }},
    {"word key with a hanzi outside the block",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWord][word][0] = u'〇';  // U+3007
         return "(U+3007), which is no hanzi of U+4E00..U+9FA5";
     }},
    {"hanzi twice in DistinctWord",
     [](Tables& t, std::size_t zhong, auto) {
         const std::size_t other = zhong == 0 ? 1 : 0;
         t[kDistinctWord][other] = u"中";
         return "row " + std::to_string(std::max(zhong, other)) + " (中): the hanzi is row " +
                std::to_string(std::min(zhong, other)) + " already";
     }},
    {"hanzi missing from DistinctWord",
     [](Tables& t, std::size_t zhong, auto) {
         t[kDistinctWord][zhong] = t[kDistinctWord][zhong == 0 ? 1 : 0];
         return "lacks 1 hanzi of U+4E00..U+9FA5, the first of them 中 (U+4E2D)";
     }},
    {"missing marker",
     [](Tables& t, auto, std::size_t word) {
         auto& r = t[kMuchWordPY][word];
         r.erase(r.find(u"@$"), 2);
         return "the reading has 1 syllable marker \" @$\" for 2 hanzi";
     }},
    {"doubled marker",
     [](Tables& t, auto, std::size_t word) {
         auto& r = t[kMuchWordPYSD][word];
         r.insert(r.find(u" @$"), u" @$");
         return "table MuchWordPYSD row " + std::to_string(word) + " (" + Utf8(t[kMuchWord][word]) +
                "): the reading has 3 syllable markers \" @$\" for 2 hanzi";
     }},
    {"missing final marker",
     [](Tables& t, auto, std::size_t word) {
         t[kMuchWordPY][word].resize(t[kMuchWordPY][word].size() - 3);
         return "the reading does not end with the syllable marker";
     }},
    {"marker in a single-character reading",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY][zhong] += u" @$";
         return "the reading holds the syllable marker";
     }},
    {"no Hanyu Pinyin syllable",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY][zhong] = t[kOnlyWordPYSD][zhong] = u"Zh";
         return "\"Zh\" is no Hanyu Pinyin syllable";
     }},
    {"no Hanyu Pinyin syllable in a word",
     [](Tables& t, auto, std::size_t word) {
         for (int table : {kMuchWordPY, kMuchWordPYSD}) {
             auto& r = t[table][word];
             r = r.substr(0, r.find(u" @$")) + u" @$R @$";
         }
         return "syllable 2: \"R\" is no Hanyu Pinyin syllable";
     }},
    {"toned syllable differs from the toneless one",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY][zhong] = u"Zhang";
         return "toned syllable \"Zhōng\" without its marks is not the toneless \"Zhang\"";
     }},
    {"tone mark on the wrong vowel",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY][zhong] = u"Hao";
         t[kOnlyWordPYSD][zhong] = u"Haǒ";
         return "\"Haǒ\" has its tone mark on the wrong vowel";
     }},
    {"two tone marks",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY][zhong] = u"Hao";
         t[kOnlyWordPYSD][zhong] = u"Hǎǒ";
         return "\"Hǎǒ\" carries more than one tone mark";
     }},
    {"toned syllable in lower case",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPYSD][zhong] = u"zhōng";
         return "must start with a capital or a lower-case marked vowel";
     }},
    {"toneless syllable in lower case",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY][zhong] = u"zhong";
         return "toneless syllable \"zhong\" must start with a capital and go on in lower case";
     }},
    {"tone mark in the toneless table",
     [](Tables& t, std::size_t zhong, auto) {
         t[kOnlyWordPY][zhong] = u"Zhōng";
         return "toneless syllable \"Zhōng\" holds the marked vowel \"ō\"";
     }},
};

TEST(DamagedTables, EachDamageIsNamed) {
    const Tables shipped = Shipped();
    const std::size_t zhong = shipped.RowOf(kDistinctWord, u"中");
    ASSERT_LT(zhong, shipped.rows[kDistinctWord].size());
    ASSERT_EQ(shipped.rows[kOnlyWordPYSD][zhong], u"Zhōng");
    const auto& words = shipped.rows[kMuchWord];
    const std::size_t word = static_cast<std::size_t>(
        std::find_if(words.begin(), words.end(), [](const auto& w) { return w.size() == 2; }) -
        words.begin());
    ASSERT_LT(word, words.size());

    for (const Mutation& m : kMutations) {
        Tables t = shipped;
        const std::string fragment = m.apply(t, zhong, word);
        const std::string problems = Joined(Load(t));
        EXPECT_NE(problems.find(fragment), std::string::npos)
            << m.what << ": expected \"" << fragment << "\" in:\n"
            << problems;
    }
}

// Many faulty rows in one table: a few are named, the rest counted.
TEST(DamagedTables, ManyFaultyRowsAreCounted) {
    Tables t = Shipped();
    for (auto& r : t[kOnlyWordPYSD])
        if (r[0] >= u'A' && r[0] <= u'Z') r[0] = static_cast<char16_t>(r[0] - u'A' + u'a');
    const auto problems = Load(t);
    ASSERT_EQ(problems.size(), 4u) << Joined(problems);
    EXPECT_NE(problems[3].find("table OnlyWordPYSD has "), std::string::npos) << problems[3];
    EXPECT_NE(problems[3].find(" more faulty rows like these"), std::string::npos);
}

TEST(DamagedTables, SyllableInventory) {
    for (std::u16string_view s : {u"a", u"zhuang", u"lüe", u"nü", u"m", u"en", u"fiao", u"yo"})
        EXPECT_TRUE(IsPinyinSyllable(s)) << Utf8(s);
    for (std::u16string_view s :
         {u"", u"r", u"zh", u"ng", u"hm", u"lve", u"jü", u"Zhong", u"zhōng", u"zhuangg", u"biang"})
        EXPECT_FALSE(IsPinyinSyllable(s)) << Utf8(s);
}

// The extension table (UTF-8 rows: hanzi TAB toneless TAB toned CR LF), damaged: each fault
// named with its row, as the six tables name theirs, and nothing loaded.
TEST(DamagedTables, ExtensionTableDamageIsNamed) {
    std::span<const std::uint8_t> stored;
    ASSERT_TRUE(FindEmbeddedTable(kExtensionTableName, stored));
    const std::string shipped(stored.begin(), stored.end());
    std::vector<PinyinDictionary::ExtensionRow> rows;
    ASSERT_EQ(Joined(LoadExtensionTable(stored, rows)), "");
    ASSERT_GT(rows.size(), 20000u);
    EXPECT_EQ(rows[0].hanzi, U'〇');
    EXPECT_EQ(rows[0].toned, u"Líng");

    const std::string first = "〇\tLing\tLíng\r\n", second = "㐀\tQiu\tQiū\r\n";
    ASSERT_EQ(shipped.rfind(first + second, 0), 0u);
    const std::string rest = shipped.substr(first.size() + second.size());
    const struct {
        std::string stored, message;
    } cases[] = {
        {second + first + rest,
         "table ExtensionHanzi row 1 (〇 Ling Líng): is not after the row before it in code "
         "point order"},
        {first + first + rest,
         "table ExtensionHanzi row 1 (〇 Ling Líng): is not after the row before it"},
        {"中\tZhong\tZhōng\r\n" + second + rest,
         "table ExtensionHanzi row 0 (中 Zhong Zhōng): does not start with one hanzi of U+3007"},
        {"〇〇\tLing\tLíng\r\n" + second + rest, "row 0 (〇〇 Ling Líng): does not start with"},
        {"〇\tLing\tLǐng\tx\r\n" + second + rest,
         "row 0 (〇 Ling Lǐng x): is not a hanzi, a TAB, a toneless syllable, a TAB, a toned one"},
        {"〇\tLing Líng\r\n" + second + rest, "row 0 (〇 Ling Líng): is not a hanzi, a TAB"},
        {"〇\tLing\tLíng\r\n㐀\tQiu\tQiu\xC5\r\n" + rest,
         "table ExtensionHanzi is not UTF-8 text (byte 27)"},
        {first + "㐀\tQiu\tQíū\r\n" + rest,
         "table ExtensionHanzi row 1 (㐀 Qiu Qíū): toned syllable \"Qíū\" carries more than one "
         "tone mark"},
        {first + "㐀\tQiuu\tQiūu\r\n" + rest, "row 1 (㐀 Qiuu Qiūu): \"Qiuu\" is no Hanyu Pinyin"},
        {first + second + rest.substr(0, rest.size() - 2), "is not ended by CR LF"},
        {"", "table ExtensionHanzi is empty"},
    };
    for (const auto& c : cases) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(c.stored.data()), c.stored.size());
        const std::string problems = Joined(LoadExtensionTable(bytes, rows));
        EXPECT_NE(problems.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in:\n"
            << problems;
        EXPECT_TRUE(rows.empty()) << c.message;
    }
}

}  // namespace
}  // namespace quillet
