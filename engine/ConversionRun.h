#pragma once

#include <string>
#include <string_view>

#include "engine/ConversionOptions.h"
#include "engine/ConvertText.h"
#include "engine/LetterCase.h"
#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// A whole conversion: ConvertText on `source` with the options, then the letter case.
// Throws RunAbandoned when the yield function asks to stop.
std::u16string FinishConversion(const MarkingPasses& passes, const ConversionOptions& options,
                                std::u16string_view source, const YieldFn& yield = {});

}  // namespace quillet
