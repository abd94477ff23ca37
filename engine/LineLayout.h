#pragma once

#include <string>
#include <string_view>

#include "engine/ConversionRun.h"
#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// The longest text one conversion takes (a long novel is about a million characters).
inline constexpr std::size_t kMaxTextLength = 64'000'000;

// ConvertText: converts workText with the word pass and then the single-character pass of
// the chosen tone style and lays the result out in lines of options.ItemsPerLine items,
// pinyin only or pinyin lines each followed by the hanzi line. workText must not be empty
// and ItemsPerLine must not be 0. Throws RunAbandoned when the yield function asks to stop,
// and std::length_error for a text longer than kMaxTextLength.
std::u16string ConvertText(const MarkingPasses& passes, const ConversionOptions& options,
                           std::u16string_view workText, const YieldFn& yield = {});

// The two layouts on their own, for callers that already hold the pass results.
std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t itemsPerLine,
                                const YieldFn& yield = {});
std::u16string LayoutPinyinHanzi(std::u16string_view converted, std::u16string_view marked,
                                 std::int32_t itemsPerLine, const YieldFn& yield = {});

}  // namespace quillet
