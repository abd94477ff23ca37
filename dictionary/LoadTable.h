#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/PinyinDictionary.h"

namespace quillet {

// Splits at every CR LF, left to right, keeping empty items: n separators give n + 1
// items; an empty text gives an empty list. A lone CR or LF stays inside its item.
std::vector<std::u16string> SplitTableText(std::u16string_view text);

// Turns the stored bytes of one table into its list: code page 936 decoded strictly,
// trailing U+0000 padding dropped, then split at CR LF. On malformed bytes the list is
// empty and `error` says why.
std::vector<std::u16string> DecodeTable(std::span<const std::uint8_t> stored, std::string& error);

// Fills the whole dictionary from the compiled-in tables, in the order DistinctWord,
// MuchWord, MuchWordPY, MuchWordPYSD, OnlyWordPY, OnlyWordPYSD, then sets both bounds. A table
// that cannot be found or decoded comes out empty; it never carries over the data of another
// table. Returns one message per table that could not be loaded; when all six decode, the messages
// of CheckPinyinDictionary instead (damaged rows), and when those pass too, the extension table
// (ExtensionTable.h) into dictionary.Extension. Empty when all is well.
std::vector<std::string> LoadPinyinDictionary(PinyinDictionary& dictionary);

// The six tables from tables held in memory (tests and tools; dictionary.Extension is left as
// it is); `stored` is indexed like kTableNames.
std::vector<std::string> LoadPinyinDictionary(PinyinDictionary& dictionary,
                                              const std::span<const std::uint8_t> (&stored)[6]);

}  // namespace quillet
