/*
 * Applies the letter-case step per code point with ICU's simple case mappings. Capital leaves text
 * unchanged, and the wrapper functions all call AppendInLetterCase.
 */
#include "engine/LetterCase.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace quillet {

void AppendInLetterCase(std::u16string_view text, Casing letterCase, std::u16string& out) {
    // Capital, and any other value besides Upper and Lower, copies the text unchanged.
    if (letterCase != Casing::Upper && letterCase != Casing::Lower) {
        out.append(text);
        return;
    }
    const bool upper = letterCase == Casing::Upper;
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        // U16_NEXT moves i past a whole surrogate pair, so each pair is cased as one code point.
        U16_NEXT(text.data(), i, text.size(), c);
        c = upper ? u_toupper(c) : u_tolower(c);
        // A mapped code point outside the BMP is written back as a lead and trail pair.
        if (U_IS_BMP(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
}

std::u16string ApplyLetterCase(std::u16string_view text, Casing letterCase) {
    std::u16string out;
    out.reserve(text.size());
    AppendInLetterCase(text, letterCase, out);
    return out;
}

std::u16string ToUpperPerCodePoint(std::u16string_view text) {
    return ApplyLetterCase(text, Casing::Upper);
}

std::u16string ToLowerPerCodePoint(std::u16string_view text) {
    return ApplyLetterCase(text, Casing::Lower);
}

}  // namespace quillet
