#pragma once

// The conversion done literally: one whole-text replacement per table row, from the
// first row to the last. Far too slow for real use; the fast engine is checked against it.
// Like the engine, it writes kSyllableMark where the tables write "@$", so that "@" and "$" of
// the text are only text.

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/PinyinDictionary.h"
#include "engine/SyllableMark.h"

namespace quillet::oracle {

// Replaces every occurrence of key, scanning left to right; matches do not overlap and
// inserted text is never scanned again. An empty key changes nothing.
inline std::u16string ReplaceAll(std::u16string_view text, std::u16string_view key,
                                 std::u16string_view replacement) {
    if (key.empty()) return std::u16string(text);
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, key.size(), key) == 0) {
            out.append(replacement);
            i += key.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

inline std::u16string Pass(std::u16string_view start, const std::vector<std::u16string>& keys,
                           std::int32_t lastIndex, const std::vector<std::u16string>* readings,
                           std::u16string_view suffix) {
    std::u16string result(start);
    for (std::int32_t i = 0; i <= lastIndex; ++i) {
        const auto& key = keys[static_cast<std::size_t>(i)];
        std::u16string replacement = readings ? ReplaceAll((*readings)[static_cast<std::size_t>(i)],
                                                           u"@$", std::u16string(1, kSyllableMark))
                                              : key;  // MarkHanzi keeps the key
        replacement += suffix;
        result = ReplaceAll(result, key, replacement);
    }
    return result;
}

// The rows of the marking and the character passes: DistinctWord's, then the extension
// table's.
struct CharRows {
    std::vector<std::u16string> keys, toneless, toned;
    std::int32_t lastIndex = -1;
};
inline CharRows CharacterRows(const PinyinDictionary& d) {
    CharRows rows;
    const auto count = static_cast<std::size_t>(d.DistinctWordLastIndex + 1);
    rows.keys.assign(d.DistinctWord.begin(), d.DistinctWord.begin() + count);
    rows.toneless.assign(d.OnlyWordPY.begin(), d.OnlyWordPY.begin() + count);
    rows.toned.assign(d.OnlyWordPYSD.begin(), d.OnlyWordPYSD.begin() + count);
    for (const auto& row : d.Extension) {
        std::u16string key;
        if (row.hanzi < 0x10000) {
            key.push_back(static_cast<char16_t>(row.hanzi));
        } else {
            key.push_back(static_cast<char16_t>(0xD7C0 + (row.hanzi >> 10)));
            key.push_back(static_cast<char16_t>(0xDC00 + (row.hanzi & 0x3FF)));
        }
        rows.keys.push_back(std::move(key));
        rows.toneless.push_back(row.toneless);
        rows.toned.push_back(row.toned);
    }
    rows.lastIndex = static_cast<std::int32_t>(rows.keys.size()) - 1;
    return rows;
}

inline std::u16string MarkHanzi(const PinyinDictionary& d, std::u16string_view t) {
    const CharRows rows = CharacterRows(d);
    return Pass(t, rows.keys, rows.lastIndex, nullptr, std::u16string(1, kSyllableMark));
}
inline std::u16string ConvertWordsPY(const PinyinDictionary& d, std::u16string_view t) {
    return Pass(t, d.MuchWord, d.MuchWordLastIndex, &d.MuchWordPY, u"");
}
inline std::u16string ConvertWordsPYSD(const PinyinDictionary& d, std::u16string_view t) {
    return Pass(t, d.MuchWord, d.MuchWordLastIndex, &d.MuchWordPYSD, u"");
}
inline std::u16string ConvertCharsPY(const PinyinDictionary& d, std::u16string_view t) {
    const CharRows rows = CharacterRows(d);
    return Pass(t, rows.keys, rows.lastIndex, &rows.toneless, kSpacedMark);
}
inline std::u16string ConvertCharsPYSD(const PinyinDictionary& d, std::u16string_view t) {
    const CharRows rows = CharacterRows(d);
    return Pass(t, rows.keys, rows.lastIndex, &rows.toned, kSpacedMark);
}

}  // namespace quillet::oracle
