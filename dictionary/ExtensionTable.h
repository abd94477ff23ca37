#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dictionary/PinyinDictionary.h"

namespace quillet {

// The name of the table of the hanzi outside DistinctWord's range (ExtensionHanzi.txt in tables/).
inline constexpr const char* kExtensionTableName = "ExtensionHanzi";

// Whether c lies in a range the extension table covers: 〇 (U+3007), U+3400..U+4DBF,
// U+9FA6..U+9FFF, U+F900..U+FAFF, U+20000..U+323AF.
constexpr bool InExtensionRange(char32_t c) {
    return c == 0x3007 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x9FA6 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x323AF);
}

// Decodes the stored extension table (UTF-8; one row per hanzi: the hanzi, a TAB, its toneless
// syllable, a TAB, its toned syllable, the row ended by CR LF) and checks it: strict UTF-8, every
// row ended, three fields, the hanzi one code point of InExtensionRange in ascending order (so
// none twice), the syllables spelled as OnlyWordPY and OnlyWordPYSD spell theirs. Fills `rows`
// and returns no message when all is well; else one message per fault (the first few, then a
// count), naming the table and its 0-based row, and `rows` comes out empty.
std::vector<std::string> LoadExtensionTable(std::span<const std::uint8_t> stored,
                                            std::vector<PinyinDictionary::ExtensionRow>& rows);

// The same from the extension table compiled into the program beside the six tables (the
// tests; the programs use the table image).
std::vector<std::string> LoadExtensionTable(std::vector<PinyinDictionary::ExtensionRow>& rows);

}  // namespace quillet
