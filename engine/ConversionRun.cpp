#include "engine/ConversionRun.h"

namespace quillet {

std::u16string FinishConversion(const MarkingPasses& passes, const ConversionOptions& options,
                                std::u16string_view source, const YieldFn& yield) {
    // An empty text has nothing to lay out.
    if (source.empty()) return std::u16string();
    return ConvertTextInLetterCase(passes, options, source, yield);
}

}  // namespace quillet
