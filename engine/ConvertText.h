#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// The longest text one conversion takes (a long novel is about a million characters).
inline constexpr std::size_t kMaxTextLength = 64'000'000;

// ConvertText: converts workText with the word pass and then the single-character pass of
// the chosen tone style and lays the result out in lines of options.ItemsPerLine items,
// pinyin only or pinyin lines each followed by the hanzi line, counted through the text or
// by source line (the display mode, LineLayout.h); the letter case is left as it
// is. It works through a ConversionStream, in chunks that stay in the cache. workText must not be
// empty and ItemsPerLine must not be 0. Throws RunAbandoned when the yield function asks to stop,
// and std::length_error for a text longer than kMaxTextLength.
std::u16string ConvertText(const MarkingPasses& passes, const ConversionOptions& options,
                           std::u16string_view workText, const YieldFn& yield = {});

// The same with options.LetterCase applied per code point as the result is produced.
std::u16string ConvertTextInLetterCase(const MarkingPasses& passes,
                                       const ConversionOptions& options,
                                       std::u16string_view workText, const YieldFn& yield = {});

}  // namespace quillet
