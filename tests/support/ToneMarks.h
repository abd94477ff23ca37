#pragma once

// The tone-marked vowels the tables write, with the plain vowel each marks and its tone.
// ǖ is left out: no table uses it.

#include <cstddef>

namespace quillet::testing {

struct ToneMark {
    char16_t marked;
    char16_t vowel;
    int tone;
};

inline constexpr ToneMark kToneMarks[] = {
    {u'ā', u'a', 1}, {u'á', u'a', 2}, {u'ǎ', u'a', 3}, {u'à', u'a', 4}, {u'ē', u'e', 1},
    {u'é', u'e', 2}, {u'ě', u'e', 3}, {u'è', u'e', 4}, {u'ī', u'i', 1}, {u'í', u'i', 2},
    {u'ǐ', u'i', 3}, {u'ì', u'i', 4}, {u'ō', u'o', 1}, {u'ó', u'o', 2}, {u'ǒ', u'o', 3},
    {u'ò', u'o', 4}, {u'ū', u'u', 1}, {u'ú', u'u', 2}, {u'ǔ', u'u', 3}, {u'ù', u'u', 4},
    {u'ǘ', u'ü', 2}, {u'ǚ', u'ü', 3}, {u'ǜ', u'ü', 4},
};

// The entry for `c`, or nullptr when c is no marked vowel.
inline constexpr const ToneMark* FindToneMark(char16_t c) {
    for (const ToneMark& m : kToneMarks)
        if (m.marked == c) return &m;
    return nullptr;
}

}  // namespace quillet::testing
