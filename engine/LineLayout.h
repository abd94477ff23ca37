#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Yield.h"

namespace quillet {

// The two layouts, in lines of itemsPerLine items: `converted` is the text after the word and
// single-character passes, `marked` the source after the hanzi-marking pass.
std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t itemsPerLine,
                                const YieldFn& yield = {});
std::u16string LayoutPinyinHanzi(std::u16string_view converted, std::u16string_view marked,
                                 std::int32_t itemsPerLine, const YieldFn& yield = {});

}  // namespace quillet
