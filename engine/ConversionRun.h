#pragma once

#include <string>
#include <string_view>

#include "engine/ConversionOptions.h"
#include "engine/ConvertText.h"
#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// The letter-case step on a text laid out in the capital-first case.
std::u16string ApplyLetterCase(std::u16string_view text, Casing letterCase);

// Per code point upper / lower case (ǎ -> Ǎ, ü -> Ü); hanzi and everything without a
// case form stay as they are.
std::u16string ToUpperPerCodePoint(std::u16string_view text);
std::u16string ToLowerPerCodePoint(std::u16string_view text);

// A whole conversion: ConvertText on `source` with the options, then the letter case.
// Throws RunAbandoned when the yield function asks to stop.
std::u16string FinishConversion(const MarkingPasses& passes, const ConversionOptions& options,
                                std::u16string_view source, const YieldFn& yield = {});

}  // namespace quillet
