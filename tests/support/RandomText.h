#pragma once

#include <iterator>
#include <random>
#include <string>

#include "dictionary/PinyinDictionary.h"

namespace quillet::testing {

// A random text of up to 120 pieces from the dictionary's hanzi (those of the extension table
// too, when it has one) and words and everything around them: Latin letters, digits, punctuation,
// every kind of line break, surrogate pairs (one a key of its own where the table has it, and the
// halves of a letter with case forms),
// "@" and "$" alone and together, as the tables write their syllable marker, and U+FFFF, which
// the passes write after a syllable.
inline std::u16string RandomSourceText(const PinyinDictionary& d, std::mt19937& rng) {
    static const std::u16string others[] = {
        u"a",  u"Zb",     u"7",       u"，", u"。",     u" ",     u"\r\n",
        u"\r", u"\n",     u"𠀀",      u"@$", u"@",      u"$",     u" @$",
        u"$@", u"\uFFFF", u" \uFFFF", u"\t", u"\xD801", u"\xDC28"};  // halves of a cased pair
    std::u16string text;
    for (int i = 1 + static_cast<int>(rng() % 120); i > 0; --i) {
        switch (rng() % 3) {
            case 0:
                if (!d.Extension.empty() && rng() % 4 == 0) {
                    const char32_t c = d.Extension[rng() % d.Extension.size()].hanzi;
                    if (c < 0x10000) {
                        text += static_cast<char16_t>(c);
                    } else {
                        text += static_cast<char16_t>(0xD7C0 + (c >> 10));
                        text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
                    }
                } else {
                    text += d.DistinctWord[rng() % d.DistinctWord.size()];
                }
                break;
            case 1:
                text += d.MuchWord[rng() % (d.MuchWordLastIndex + 1)];
                break;
            default:
                text += others[rng() % std::size(others)];
        }
    }
    return text;
}

}  // namespace quillet::testing
