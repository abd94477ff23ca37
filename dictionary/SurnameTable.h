#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillet {

// One item of the surname table: a surname of one or two hanzi and how it is read at the start
// of a personal name, a toned syllable in lower case per hanzi ("shàn"; "yù", "chí").
struct SurnameRow {
    std::u16string surname;
    std::vector<std::u16string> syllables;
};

// The name of the surname table (Surnames.txt in tables/).
inline constexpr const char* kSurnameTableName = "Surnames";

// Decodes the stored surname table (UTF-8 without a byte-order mark, items ended by LF, one
// item a surname: one or two hanzi of U+4E00..U+9FA5, a TAB, one syllable per hanzi separated
// by single spaces) and checks it: each syllable is a Hanyu Pinyin syllable in lower case
// (IsLowerTonedSyllable), and the items are in ascending code point order of their surnames,
// none twice. Fills `rows` in the table's order and returns no message when all is well; else
// one message per fault (the first few, then a count), naming the table and its 0-based item,
// and `rows` comes out empty.
std::vector<std::string> LoadSurnames(std::span<const std::uint8_t> stored,
                                      std::vector<SurnameRow>& rows);

}  // namespace quillet
