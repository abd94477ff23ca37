#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

// The six tables that drive a conversion, as 0-based lists aligned by index.
//   DistinctWord[i]  one hanzi; OnlyWordPY[i] / OnlyWordPYSD[i] its toneless / toned syllable
//   MuchWord[i]      one word;  MuchWordPY[i] / MuchWordPYSD[i] its syllables, each followed
//                    by the spaced syllable marker " @$"
// Filled once at start-up, read-only afterwards.
struct PinyinDictionary {
    std::vector<std::u16string> DistinctWord;
    std::vector<std::u16string> MuchWord;
    std::vector<std::u16string> MuchWordPY;
    std::vector<std::u16string> MuchWordPYSD;
    std::vector<std::u16string> OnlyWordPY;
    std::vector<std::u16string> OnlyWordPYSD;
    // Highest index of DistinctWord / MuchWord; -1 for an empty table.
    std::int32_t DistinctWordLastIndex = -1;
    std::int32_t MuchWordLastIndex = -1;
    // The hanzi outside DistinctWord's range (ExtensionHanzi.txt, dictionary/ExtensionTable.h):
    // 〇, Extension A, U+9FA6..U+9FFF, the compatibility ideographs and the supplementary
    // planes' ideographs, by code point. Empty when that table is not loaded.
    struct ExtensionRow {
        char32_t hanzi = 0;
        std::u16string toneless, toned;  // as OnlyWordPY / OnlyWordPYSD write a syllable
    };
    std::vector<ExtensionRow> Extension;
};

// The names of the six tables, in the order in which they are loaded.
inline constexpr const char* kTableNames[] = {"DistinctWord", "MuchWord",   "MuchWordPY",
                                              "MuchWordPYSD", "OnlyWordPY", "OnlyWordPYSD"};

}  // namespace quillet
