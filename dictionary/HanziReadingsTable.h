#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dictionary/PinyinDictionary.h"

namespace quillet {

// One item of the readings table: a hanzi and every reading it can have, each a toned
// syllable in lower case ("xíng", "de"), everyday readings first.
struct HanziReadingRow {
    char32_t hanzi = 0;
    std::vector<std::u16string> readings;
};

// The name of the readings table (HanziReadings.txt in tables/).
inline constexpr const char* kReadingsTableName = "HanziReadings";

// Decodes the stored readings table (code page 936, items separated by CR LF, one item a hanzi:
// the hanzi, a TAB, its syllables separated by single spaces) and checks it against the loaded
// `dictionary`: the items are in ascending order of their hanzi, which are exactly the hanzi of
// DistinctWord; each syllable is a Hanyu Pinyin syllable in lower case (IsLowerTonedSyllable),
// none twice in one item; and each hanzi's list holds its single-character reading and every
// reading a word row gives it. Fills `rows` in the table's order and returns no message when
// all is well; else one message per fault (the first few, then a count), naming the table and
// its 0-based item, and `rows` comes out empty.
std::vector<std::string> LoadHanziReadings(std::span<const std::uint8_t> stored,
                                           const PinyinDictionary& dictionary,
                                           std::vector<HanziReadingRow>& rows);

// The same from the readings table compiled into the program beside the six tables (the
// tests; the programs use the table image).
std::vector<std::string> LoadHanziReadings(const PinyinDictionary& dictionary,
                                           std::vector<HanziReadingRow>& rows);

}  // namespace quillet
