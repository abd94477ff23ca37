#pragma once

// The letter-case step: pinyin is laid out capital-first (a sentence's first syllable, names
// as the tables write them), and Upper or Lower then maps every code point (ǎ -> Ǎ, ü -> Ü);
// hanzi and everything without a case form stay as they are. The conversion stream, the
// annotated stream and the whole-text run all case their text here.

#include <string>
#include <string_view>

#include "engine/ConversionOptions.h"

namespace quillet {

// Appends `text` to `out` in `letterCase`: unchanged for Capital, else every code point
// upper or lower cased on its own (u_toupper / u_tolower). A surrogate pair is one code point;
// an unpaired surrogate is copied as it is. Reserves nothing: what `out` has room for stays
// where it is when the appended text fits.
void AppendInLetterCase(std::u16string_view text, Casing letterCase, std::u16string& out);

// The letter-case step on a text laid out in the capital-first case.
std::u16string ApplyLetterCase(std::u16string_view text, Casing letterCase);

// Per code point upper / lower case.
std::u16string ToUpperPerCodePoint(std::u16string_view text);
std::u16string ToLowerPerCodePoint(std::u16string_view text);

}  // namespace quillet
