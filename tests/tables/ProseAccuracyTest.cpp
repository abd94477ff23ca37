// The shipped tables on hand-checked everyday prose (prose.txt): at least 99 % of the hanzi get
// the right toned syllable through the real passes and the 一/不 step, the tones of 一 and 不
// compared too. "a/b" in the fixture accepts either reading.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/LoadTable.h"
#include "engine/MarkingPasses.h"
#include "engine/SyllableMark.h"
#include "engine/YiBuTones.h"
#include "support/ToneMarks.h"
#include "text/Utf8.h"

namespace {

// "Zhōng" -> "zhong1", "ài" -> "ai4", "Ba" -> "ba5"
std::string ToneNumber(const std::u16string& syllable) {
    std::string letters;
    int tone = 5;
    for (char16_t c : syllable) {
        if (const quillet::testing::ToneMark* mark = quillet::testing::FindToneMark(c)) {
            tone = mark->tone;
            c = mark->vowel;
        }
        if (c == u'ü') {
            letters += "ü";
        } else if (c >= u'A' && c <= u'Z') {
            letters += static_cast<char>(c - u'A' + u'a');
        } else {
            letters += static_cast<char>(c);
        }
    }
    return letters + std::to_string(tone);
}

bool IsPinyinLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xE0 && c <= 0x1DC);
}

TEST(ShippedTablesOnProse, AtLeast99PercentOfHanziRight) {
    quillet::PinyinDictionary dictionary;
    ASSERT_TRUE(quillet::LoadPinyinDictionary(dictionary).empty());
    const quillet::MarkingPasses passes(dictionary);
    ASSERT_TRUE(passes.Problems().empty());

    std::ifstream in(QUILLET_PROSE_FIXTURE);
    ASSERT_TRUE(in) << "cannot open " << QUILLET_PROSE_FIXTURE;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    ASSERT_EQ(lines.size() % 2, 0u);
    ASSERT_GE(lines.size(), 400u) << "the fixture should hold a few hundred sentences";

    int total = 0, right = 0;
    std::vector<std::string> misses;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const std::optional<std::u16string> decoded = quillet::DecodeUtf8(lines[i]);
        ASSERT_TRUE(decoded) << "sentence " << i / 2 + 1 << " of the fixture is not UTF-8";
        const std::u16string& text = *decoded;
        std::u16string hanzi;
        for (char16_t c : text)
            if (c >= 0x4E00 && c <= 0x9FA5) hanzi += c;
        std::u16string converted = passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(text));
        quillet::ChangeYiBuTones(passes, text, converted.data(), converted.size());
        // Each item ends with its syllable; whatever stood before the hanzi precedes it.
        std::vector<std::string> got;
        std::size_t start = 0;
        for (auto at = converted.find(quillet::kSpacedMark); at != std::u16string::npos;
             start = at + quillet::kSpacedMark.size(),
                  at = converted.find(quillet::kSpacedMark, start)) {
            std::size_t b = at;
            while (b > start && IsPinyinLetter(converted[b - 1])) --b;
            got.push_back(ToneNumber(converted.substr(b, at - b)));
        }
        std::istringstream wantStream(lines[i + 1]);
        std::vector<std::string> want;
        for (std::string w; wantStream >> w;) want.push_back(w);
        ASSERT_EQ(got.size(), hanzi.size()) << lines[i];
        ASSERT_EQ(want.size(), hanzi.size()) << lines[i];
        for (std::size_t k = 0; k < hanzi.size(); ++k) {
            ++total;
            bool ok = false;
            std::istringstream alternatives(want[k]);
            for (std::string a; std::getline(alternatives, a, '/');) ok = ok || a == got[k];
            if (ok)
                ++right;
            else
                misses.push_back(want[k] + " -> " + got[k] + " in " + lines[i]);
        }
    }
    ASSERT_GT(total, 0);
    const double share = static_cast<double>(right) / total;
    std::string listed;
    for (const auto& m : misses) listed += "\n  " + m;
    EXPECT_GE(share, 0.99) << right << " of " << total << " hanzi right; misses:" << listed;
}

}  // namespace
