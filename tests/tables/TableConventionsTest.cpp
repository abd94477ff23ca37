// The shipped tables follow the content rules the passes and the layout rely on: aligned rows,
// every hanzi of U+4E00..U+9FA5 exactly once, one syllable per hanzi, and syllables spelled
// with capitals and tone marks as the toned and toneless styles require.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dictionary/LoadTable.h"
#include "dictionary/PinyinDictionary.h"
#include "text/Utf8.h"

namespace {

using quillet::PinyinDictionary;

constexpr char16_t kFirstHanzi = 0x4E00;
constexpr char16_t kLastHanzi = 0x9FA5;
constexpr std::size_t kBlockSize = kLastHanzi - kFirstHanzi + 1;
const std::u16string kMarker = u" @$";

bool IsBlockHanzi(char16_t c) { return c >= kFirstHanzi && c <= kLastHanzi; }

std::string Utf8(const std::u16string& s) { return quillet::EncodeUtf8WithReplacement(s); }

// The marked letters the tables may use, with the plain vowel they mark.
const std::map<char16_t, char16_t>& MarkedVowels() {
    static const std::map<char16_t, char16_t> marked = [] {
        std::map<char16_t, char16_t> m;
        const std::pair<std::u16string, char16_t> groups[] = {{u"āáǎà", u'a'}, {u"ēéěè", u'e'},
                                                              {u"īíǐì", u'i'}, {u"ōóǒò", u'o'},
                                                              {u"ūúǔù", u'u'}, {u"ǘǚǜ", u'ü'}};
        for (const auto& [letters, vowel] : groups)
            for (char16_t c : letters) m[c] = vowel;
        return m;
    }();
    return marked;
}

bool IsLower(char16_t c) { return (c >= u'a' && c <= u'z') || c == u'ü'; }

// Index of the vowel that carries a tone mark: a or e if present, the o of "ou", else the last.
std::size_t ToneVowel(const std::u16string& plain) {
    if (auto at = plain.find(u'a'); at != std::u16string::npos) return at;
    if (auto at = plain.find(u'e'); at != std::u16string::npos) return at;
    if (auto at = plain.find(u"ou"); at != std::u16string::npos) return at;
    return plain.find_last_of(u"iouü");
}

// Returns why a toned / toneless pair breaks the spelling rules, or "" when it is fine.
std::string SyllableProblem(const std::u16string& toned, const std::u16string& toneless) {
    if (toneless.empty() || toneless[0] < u'A' || toneless[0] > u'Z')
        return "toneless syllable does not start with a capital";
    for (std::size_t i = 1; i < toneless.size(); ++i)
        if (!IsLower(toneless[i])) return "toneless syllable holds a letter other than a-z, ü";
    if (toneless.find_first_of(u"vV") != std::u16string::npos) return "ü written as v";

    std::u16string plain;
    int marks = 0;
    std::size_t markAt = std::u16string::npos;
    for (std::size_t i = 0; i < toned.size(); ++i) {
        const char16_t c = toned[i];
        if (auto it = MarkedVowels().find(c); it != MarkedVowels().end()) {
            ++marks;
            markAt = i;
            plain += it->second;
        } else if (i == 0 && c >= u'A' && c <= u'Z') {
            plain += static_cast<char16_t>(c - u'A' + u'a');
        } else if (IsLower(c)) {
            if (i == 0) return "toned syllable starts with a lower-case unmarked letter";
            plain += c;
        } else {
            return "toned syllable holds a character outside the pinyin letters";
        }
    }
    if (marks > 1) return "toned syllable carries more than one tone mark";
    if (marks == 1 && markAt != ToneVowel(plain)) return "tone mark on the wrong vowel";
    std::u16string capital = plain;
    capital[0] = static_cast<char16_t>(capital[0] - u'a' + u'A');
    if (capital != toneless) return "toned syllable without its marks differs from toneless";
    return "";
}

// Splits a word reading into its syllables; nullopt-like empty list when it is malformed.
std::vector<std::u16string> Syllables(const std::u16string& reading) {
    std::vector<std::u16string> out;
    std::size_t start = 0;
    while (start < reading.size()) {
        const auto at = reading.find(kMarker, start);
        if (at == std::u16string::npos) return {};  // text after the last marker
        out.push_back(reading.substr(start, at - start));
        start = at + kMarker.size();
    }
    return out;
}

class ShippedTables : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dictionary_ = new PinyinDictionary;
        problems_ = new std::vector<std::string>(quillet::LoadPinyinDictionary(*dictionary_));
    }
    static void TearDownTestSuite() {
        delete dictionary_;
        delete problems_;
    }
    static PinyinDictionary* dictionary_;
    static std::vector<std::string>* problems_;
};
PinyinDictionary* ShippedTables::dictionary_ = nullptr;
std::vector<std::string>* ShippedTables::problems_ = nullptr;

TEST_F(ShippedTables, LoadAlignedWithBounds) {
    const PinyinDictionary& d = *dictionary_;
    EXPECT_TRUE(problems_->empty()) << (*problems_)[0];
    EXPECT_EQ(d.DistinctWord.size(), kBlockSize);
    EXPECT_EQ(d.OnlyWordPY.size(), d.DistinctWord.size());
    EXPECT_EQ(d.OnlyWordPYSD.size(), d.DistinctWord.size());
    ASSERT_GE(d.MuchWord.size(), 2u);
    // The word-pinyin tables end with CR LF: one empty item past the last word.
    ASSERT_EQ(d.MuchWordPY.size(), d.MuchWord.size() + 1);
    ASSERT_EQ(d.MuchWordPYSD.size(), d.MuchWord.size() + 1);
    EXPECT_TRUE(d.MuchWordPY.back().empty());
    EXPECT_TRUE(d.MuchWordPYSD.back().empty());
    EXPECT_EQ(d.DistinctWordLastIndex, static_cast<std::int32_t>(kBlockSize) - 1);
    EXPECT_EQ(d.MuchWordLastIndex, static_cast<std::int32_t>(d.MuchWord.size()) - 1);
}

TEST_F(ShippedTables, EveryBlockHanziExactlyOnce) {
    std::vector<int> seen(kBlockSize, 0);
    for (std::size_t i = 0; i < dictionary_->DistinctWord.size(); ++i) {
        const std::u16string& item = dictionary_->DistinctWord[i];
        ASSERT_EQ(item.size(), 1u) << "DistinctWord row " << i << " is not one character";
        ASSERT_TRUE(IsBlockHanzi(item[0])) << "DistinctWord row " << i;
        ++seen[item[0] - kFirstHanzi];
    }
    for (std::size_t k = 0; k < kBlockSize; ++k)
        EXPECT_EQ(seen[k], 1) << "U+" << std::hex << (kFirstHanzi + k);
}

TEST_F(ShippedTables, SingleCharacterSyllablesFollowSpellingRules) {
    const PinyinDictionary& d = *dictionary_;
    ASSERT_EQ(d.OnlyWordPYSD.size(), d.DistinctWord.size());
    int failures = 0;
    for (std::size_t i = 0; i < d.DistinctWord.size() && failures < 10; ++i) {
        const std::string why = SyllableProblem(d.OnlyWordPYSD[i], d.OnlyWordPY[i]);
        if (!why.empty()) {
            ++failures;
            ADD_FAILURE() << "row " << i << " " << Utf8(d.DistinctWord[i]) << " "
                          << Utf8(d.OnlyWordPYSD[i]) << " / " << Utf8(d.OnlyWordPY[i]) << ": "
                          << why;
        }
    }
}

TEST_F(ShippedTables, WordRowsHaveOneWellSpelledSyllablePerHanzi) {
    const PinyinDictionary& d = *dictionary_;
    ASSERT_EQ(d.MuchWordPY.size(), d.MuchWord.size() + 1);
    std::unordered_set<std::u16string> words;
    int failures = 0;
    auto fail = [&](std::size_t i, const std::string& why) {
        ++failures;
        ADD_FAILURE() << "word row " << i << " " << Utf8(d.MuchWord[i]) << ": " << why;
    };
    for (std::size_t i = 0; i < d.MuchWord.size() && failures < 10; ++i) {
        const std::u16string& word = d.MuchWord[i];
        if (word.size() < 2 || word.size() > 32) fail(i, "not 2..32 hanzi");
        for (char16_t c : word)
            if (!IsBlockHanzi(c)) fail(i, "holds a character outside U+4E00..U+9FA5");
        if (!words.insert(word).second) fail(i, "occurs twice; the second row never matches");
        const auto toneless = Syllables(d.MuchWordPY[i]);
        const auto toned = Syllables(d.MuchWordPYSD[i]);
        if (toneless.size() != word.size() || toned.size() != word.size()) {
            fail(i, "not one syllable followed by \" @$\" per hanzi");
            continue;
        }
        for (std::size_t k = 0; k < word.size(); ++k) {
            const std::string why = SyllableProblem(toned[k], toneless[k]);
            if (!why.empty()) fail(i, "syllable " + std::to_string(k + 1) + ": " + why);
        }
    }
}

// Rows with ü, an initial marked vowel and the neutral tone, looked up by their hanzi: these
// catch a shifted or swapped column as well as a wrong spelling convention.
TEST_F(ShippedTables, KnownReadingsSitAtTheirHanzi) {
    const PinyinDictionary& d = *dictionary_;
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> rows;
    for (std::size_t i = 0; i < d.DistinctWord.size() && i < d.OnlyWordPYSD.size(); ++i)
        rows[d.DistinctWord[i]] = {d.OnlyWordPY[i], d.OnlyWordPYSD[i]};
    const struct {
        const char16_t* hanzi;
        const char16_t* toneless;
        const char16_t* toned;
    } cases[] = {{u"中", u"Zhong", u"Zhōng"}, {u"女", u"Nü", u"Nǚ"}, {u"略", u"Lüe", u"Lüè"},
                 {u"爱", u"Ai", u"ài"},       {u"吧", u"Ba", u"Ba"}, {u"阿", u"A", u"ā"},
                 {u"绿", u"Lü", u"Lǜ"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(rows.count(c.hanzi)) << Utf8(c.hanzi);
        EXPECT_EQ(rows[c.hanzi].first, c.toneless) << Utf8(c.hanzi);
        EXPECT_EQ(rows[c.hanzi].second, c.toned) << Utf8(c.hanzi);
    }
}

}  // namespace
