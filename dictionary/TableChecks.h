#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/PinyinDictionary.h"

namespace quillet {

// Checks a loaded dictionary against the rules the passes and the layout rely on, so that a
// damaged table that still decodes is refused instead of converting into wrong text:
//   - each reading table has as many rows as its key table (one empty item after a final
//     CR LF does not count);
//   - DistinctWord rows are single hanzi of U+4E00..U+9FA5, each of them exactly once;
//   - MuchWord rows are 2..32 such hanzi;
//   - a word reading is one syllable followed by " @$" per hanzi of its word, a single-character
//     reading one syllable without a marker;
//   - every syllable is a Hanyu Pinyin syllable (PinyinSyllables.inc) spelled with a capital
//     or an initial lower-case marked vowel, at most one tone mark on the vowel that carries
//     it, and the toneless syllable is the toned one without marks, first letter capitalised.
// Returns one message per fault, naming the table and its 0-based row ("table MuchWordPY row 17
// (中华): ..."); after a few faulty rows of one table the rest are counted in one message.
// Empty when all is well. The checks touch every row once and allocate only for messages.
std::vector<std::string> CheckPinyinDictionary(const PinyinDictionary& dictionary);

// Whether `syllable` (lower case, "ü" as U+00FC, no tone mark) is one of the syllables the
// tables may hold.
bool IsPinyinSyllable(std::u16string_view syllable);

// Whether `syllable` is one of those syllables in lower case, with at most one tone mark (of
// the code page 936 pinyin row) on the vowel that carries the tone: "xíng", "lüè", "de".
bool IsLowerTonedSyllable(std::u16string_view syllable);

// What is wrong with a single-character reading (toned and toneless syllable, as OnlyWordPYSD
// and OnlyWordPY write them), in the words of CheckPinyinDictionary's messages; empty when the
// pair is right.
std::string SyllablePairFault(std::u16string_view toned, std::u16string_view toneless);

}  // namespace quillet
