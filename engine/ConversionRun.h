#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ConversionOptions.h"
#include "engine/ConvertText.h"
#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// PrepareConversion: a count of 0 rewrites countText to "1"; then returns true when the
// source holds text.
bool PrepareConversion(std::u16string& countText, std::u16string_view sourceText);

// The letter-case step. Returns nullopt for Casing::Unrecognised, in which case the result
// box keeps what it held.
std::optional<std::u16string> ApplyLetterCase(std::u16string_view text, Casing letterCase);

// Per code point upper / lower case (ǎ -> Ǎ, ü -> Ü); hanzi and everything without a
// case form stay as they are.
std::u16string ToUpperPerCodePoint(std::u16string_view text);
std::u16string ToLowerPerCodePoint(std::u16string_view text);

// FinishConversion without the widgets: ConvertText on workText with the options, then
// the letter case. nullopt means "leave the result box unchanged". Throws RunAbandoned
// when the yield function asks to stop.
std::optional<std::u16string> FinishConversion(const MarkingPasses& passes,
                                               const ConversionOptions& options,
                                               std::u16string_view workText,
                                               const YieldFn& yield = {});

}  // namespace quillet
