// User rows in front of the tables (MarkingPasses::WithUserRows) against the tables with the rows
// written into them and converted the literal way: one whole-text replacement per row, user words
// before the table's words, one-hanzi rows before the table's characters, then the 一/不 step
// (which passes by what a user row reads), the syllable style, the layout and the letter case.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "dictionary/LoadTable.h"
#include "dictionary/UserDictionary.h"
#include "engine/ConversionRun.h"
#include "engine/ConversionStream.h"
#include "engine/LetterCase.h"
#include "support/Fixtures.h"
#include "support/LayoutOracle.h"
#include "support/LiteralOracle.h"
#include "support/RandomText.h"
#include "support/SyllableOracle.h"
#include "support/ToneMarks.h"
#include "support/YiBuOracle.h"

namespace quillet {
namespace {

// Put before each syllable a user row writes, so that the reference's 一/不 step passes it by;
// taken out again before the layout.
constexpr char16_t kUserTag = u'\uF8FF';

std::u16string Capital(std::u16string_view s) {
    return ToUpperPerCodePoint(s.substr(0, 1)) + std::u16string(s.substr(1));
}

std::u16string Plain(std::u16string s) {
    for (char16_t& c : s)
        if (const testing::ToneMark* mark = testing::FindToneMark(c)) c = mark->vowel;
    return s;
}

// The tables with the user rows written in front, their readings tagged.
struct TablesWithRows {
    std::vector<std::u16string> words, wordsPY, wordsPYSD;
    std::vector<std::u16string> chars, charsPY, charsPYSD;
};

TablesWithRows WriteRowsInFront(const PinyinDictionary& d, const std::vector<UserRow>& rows) {
    // Of rows with the same key the last counts; longer words first, then in file order.
    std::map<std::u16string, std::size_t> last;
    for (std::size_t i = 0; i < rows.size(); ++i) last[rows[i].key] = i;
    std::vector<const UserRow*> kept;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (last[rows[i].key] == i) kept.push_back(&rows[i]);
    std::stable_sort(kept.begin(), kept.end(), [](const UserRow* a, const UserRow* b) {
        return a->key.size() > b->key.size();
    });
    TablesWithRows t;
    for (const UserRow* row : kept) {
        std::u16string plain, toned;
        for (const std::u16string& s : row->syllables) {
            const std::u16string end = row->key.size() > 1 ? u" @$" : u"";
            plain += kUserTag + Capital(Plain(s)) + end;
            toned += kUserTag + Capital(s) + end;
        }
        auto& keys = row->key.size() > 1 ? t.words : t.chars;
        keys.push_back(row->key);
        (row->key.size() > 1 ? t.wordsPY : t.charsPY).push_back(plain);
        (row->key.size() > 1 ? t.wordsPYSD : t.charsPYSD).push_back(toned);
    }
    const auto words = static_cast<std::size_t>(d.MuchWordLastIndex + 1);
    t.words.insert(t.words.end(), d.MuchWord.begin(), d.MuchWord.begin() + words);
    t.wordsPY.insert(t.wordsPY.end(), d.MuchWordPY.begin(), d.MuchWordPY.begin() + words);
    t.wordsPYSD.insert(t.wordsPYSD.end(), d.MuchWordPYSD.begin(), d.MuchWordPYSD.begin() + words);
    // The character rows: DistinctWord's, then the extension table's.
    const oracle::CharRows tableChars = oracle::CharacterRows(d);
    t.chars.insert(t.chars.end(), tableChars.keys.begin(), tableChars.keys.end());
    t.charsPY.insert(t.charsPY.end(), tableChars.toneless.begin(), tableChars.toneless.end());
    t.charsPYSD.insert(t.charsPYSD.end(), tableChars.toned.begin(), tableChars.toned.end());
    return t;
}

std::u16string WithoutTags(std::u16string s) {
    std::erase(s, kUserTag);
    return s;
}

std::u16string ReferenceWithoutMarks(const MarkingPasses& passes, const TablesWithRows& t,
                                     const ConversionOptions& o, std::u16string_view text) {
    const bool toned = o.ToneStyle != Tone::Plain;
    const auto lastWord = static_cast<std::int32_t>(t.words.size()) - 1;
    const auto lastChar = static_cast<std::int32_t>(t.chars.size()) - 1;
    const std::u16string words =
        oracle::Pass(text, t.words, lastWord, toned ? &t.wordsPYSD : &t.wordsPY, u"");
    std::u16string converted =
        oracle::Pass(words, t.chars, lastChar, toned ? &t.charsPYSD : &t.charsPY, kSpacedMark);
    if (toned && o.YiBuTones == YiBu::Teaching) {
        converted = oracle::ChangeYiBuTones(
            passes, text, converted,
            [&](std::u16string_view c) { return passes.MarkHanzi(c).size() == c.size() + 1; },
            [&](std::u16string_view c) {
                return WithoutTags(oracle::Pass(c, t.chars, lastChar, &t.charsPYSD, kSpacedMark));
            });
    }
    converted = WithoutTags(converted);
    if (o.ToneStyle == Tone::Number || o.UAs == ULetter::V) {
        const auto rewritten = oracle::RewriteSyllables(passes, text, converted, o);
        EXPECT_TRUE(rewritten);
        if (rewritten) converted = *rewritten;
    }
    const std::u16string laidOut =
        o.DisplayMode == Display::PinyinOnly
            ? oracle::LayoutPinyinOnly(converted, o.ItemsPerLine)
            : oracle::LayoutPinyinHanzi(converted, passes.MarkHanzi(text), o.ItemsPerLine);
    return ApplyLetterCase(laidOut, o.LetterCase);
}

std::u16string Reference(const MarkingPasses& passes, const TablesWithRows& t,
                         const ConversionOptions& o, std::u16string_view text) {
    return oracle::StandInForMarks(
        text, [&](char16_t c) { return passes.IsKeyChar(c); },
        [&](std::u16string_view s) { return ReferenceWithoutMarks(passes, t, o, s); });
}

// Random rows: single hanzi (一 and 不 among them), the table's own words, words that overlap
// or extend them, and runs of hanzi; now and then a key given twice.
std::vector<UserRow> RandomRows(const PinyinDictionary& d, std::mt19937& rng) {
    static const std::u16string syllables[] = {u"yī",    u"yí",   u"yì",  u"yi", u"bù", u"bú",
                                               u"xíng",  u"háng", u"rén", u"de", u"lǜ", u"nǚ",
                                               u"zhōng", u"ma",   u"hǎo", u"ài", u"ér"};
    const auto hanzi = [&] { return d.DistinctWord[rng() % (d.DistinctWordLastIndex + 1)]; };
    const auto word = [&] { return d.MuchWord[rng() % (d.MuchWordLastIndex + 1)]; };
    std::vector<UserRow> rows;
    for (int n = 1 + static_cast<int>(rng() % 10); n > 0; --n) {
        std::u16string key;
        switch (rng() % 5) {
            case 0:
                key = rng() % 2 ? hanzi() : std::u16string(rng() % 2 ? u"一" : u"不");
                break;
            case 1:
                key = word();
                break;
            case 2: {  // a part of a word, or a word with a hanzi more on one side
                const std::u16string w = word();
                key = rng() % 2 ? w.substr(rng() % 2, 2) : (rng() % 2 ? hanzi() + w : w + hanzi());
                break;
            }
            case 3:
                key = hanzi() + (rng() % 2 ? u"一" : u"不") + hanzi();
                break;
            default:
                for (int k = 2 + static_cast<int>(rng() % 3); k > 0; --k) key += hanzi();
        }
        UserRow row;
        row.key = key;
        for (std::size_t i = 0; i < key.size(); ++i)
            row.syllables.push_back(syllables[rng() % std::size(syllables)]);
        rows.push_back(row);
        if (rng() % 8 == 0) rows.push_back(row), rows.back().syllables[0] = u"yí";
    }
    return rows;
}

// A random text with the user keys among the rest.
std::u16string RandomText(const PinyinDictionary& d, const std::vector<UserRow>& rows,
                          std::mt19937& rng) {
    std::u16string text;
    for (int i = static_cast<int>(rng() % 6); i >= 0; --i) {
        text += testing::RandomSourceText(d, rng).substr(0, 40);
        text += rows[rng() % rows.size()].key;
        if (rng() % 3 == 0) text += u"一个不是";
    }
    return text;
}

PinyinDictionary SmallDictionaryWithYiBu() {
    PinyinDictionary d = testing::SmallDictionary();
    const std::pair<const char16_t*, const char16_t*> chars[] = {
        {u"一", u"Yī"}, {u"不", u"Bù"}, {u"个", u"Gè"}, {u"是", u"Shì"}, {u"吗", u"Ma"}};
    for (const auto& [hanzi, toned] : chars) {
        d.DistinctWord.push_back(hanzi);
        d.OnlyWordPYSD.push_back(toned);
        d.OnlyWordPY.push_back(Plain(toned));
    }
    d.DistinctWordLastIndex = static_cast<std::int32_t>(d.DistinctWord.size()) - 1;
    d.MuchWord.insert(d.MuchWord.begin(), u"不是");
    d.MuchWordPY.insert(d.MuchWordPY.begin(), u"Bu @$Shi @$");
    d.MuchWordPYSD.insert(d.MuchWordPYSD.begin(), u"Bú @$Shì @$");
    d.MuchWordLastIndex += 1;
    return d;
}

void ExpectUserRowsAsWrittenIntoTheTables(const PinyinDictionary& d, int rounds) {
    const MarkingPasses passes(d);
    ASSERT_TRUE(passes.Problems().empty());
    std::mt19937 rng(7);
    const std::int32_t counts[] = {1, 3, 10, -2, 2147483647};
    for (int round = 0; round < rounds; ++round) {
        std::vector<UserRow> rows = RandomRows(d, rng);
        std::erase_if(rows, [&](const UserRow& row) {
            return !std::all_of(row.key.begin(), row.key.end(),
                                [&](char16_t c) { return passes.ReadsChar(c); });
        });
        if (rows.empty()) continue;
        const MarkingPasses withRows = passes.WithUserRows(rows);
        const TablesWithRows tables = WriteRowsInFront(d, rows);
        const std::u16string text = RandomText(d, rows, rng);
        ConversionOptions o;
        o.ToneStyle = std::array{Tone::Marked, Tone::Plain, Tone::Number}[rng() % 3];
        o.YiBuTones = rng() % 4 ? YiBu::Teaching : YiBu::Original;
        o.UAs = rng() % 2 ? ULetter::V : ULetter::U;
        o.DisplayMode = rng() % 2 ? Display::PinyinHanzi : Display::PinyinOnly;
        o.LetterCase = std::array{Casing::Capital, Casing::Upper, Casing::Lower}[rng() % 3];
        o.ItemsPerLine = counts[rng() % std::size(counts)];
        const std::u16string expected = Reference(passes, tables, o, text);
        ASSERT_EQ(FinishConversion(withRows, o, text), expected) << "round " << round;

        // In pieces, with chunks and held runs cut anywhere the engine may cut them.
        const std::size_t chunkUnits = 1 + rng() % 48;
        std::u16string streamed;
        ConversionStream stream(
            withRows, o, [&](std::u16string_view piece) { streamed += piece; }, {}, chunkUnits);
        for (std::size_t i = 0; i < text.size(); i += 7) stream.Feed(text.substr(i, 7));
        stream.Finish();
        ASSERT_EQ(streamed, expected) << "round " << round << ", chunks of " << chunkUnits;
    }
}

TEST(UserRows, ConvertAsIfWrittenIntoTheSmallTables) {
    ExpectUserRowsAsWrittenIntoTheTables(SmallDictionaryWithYiBu(), 1500);
}

TEST(UserRows, ConvertAsIfWrittenIntoTheShippedTables) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    ExpectUserRowsAsWrittenIntoTheTables(d, 12);
}

// The cases a user meets first, on the shipped tables.
TEST(UserRows, ShippedTablesWithEverydayCorrections) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    const MarkingPasses passes(d);
    const std::vector<UserRow> rows = {
        {u"一行人", {u"yī", u"xíng", u"rén"}, 1},
        {u"还", {u"huán"}, 2},
        {u"单田芳", {u"shàn", u"tián", u"fāng"}, 3},
    };
    const MarkingPasses withRows = passes.WithUserRows(rows);
    ConversionOptions o;
    struct Case {
        std::u16string_view text, expected;
    } cases[] = {
        // The row's own tone on 一 stays; the 一/不 step still changes a 一 no row reads.
        {u"一行人走了过去。一个", u"Yī Xíng Rén Zǒu Le Guò Qù 。Yí Gè "},
        // A one-hanzi row changes the hanzi alone, never a word that holds it.
        {u"还是还书", u"Hái Shì Huán Shū "},
        {u"单田芳", u"Shàn Tián Fāng "},
    };
    for (const Case& c : cases) EXPECT_EQ(FinishConversion(withRows, o, c.text), c.expected);
    EXPECT_EQ(FinishConversion(passes, o, u"一行人"), u"Yì Háng Rén ");
    EXPECT_FALSE(passes.HasUserRows());
}

}  // namespace
}  // namespace quillet
