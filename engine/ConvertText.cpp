#include "engine/ConvertText.h"

#include <stdexcept>

#include "engine/LineLayout.h"

namespace quillet {

std::u16string ConvertText(const MarkingPasses& passes, const ConversionOptions& options,
                           std::u16string_view workText, const YieldFn& yield) {
    if (workText.size() > kMaxTextLength)
        throw std::length_error("the text is too long to convert at once (more than " +
                                std::to_string(kMaxTextLength / 1000000) + " million characters)");
    const bool toned = options.ToneStyle == Tone::Marked;
    const TextBuffer converted = passes.ConvertWordsThenChars(workText, toned, yield);
    if (options.DisplayMode == Display::PinyinOnly)
        return LayoutPinyinOnly(converted.view(), options.ItemsPerLine, yield);
    const TextBuffer marked = passes.MarkPass().Run(workText, yield);
    return LayoutPinyinHanzi(converted.view(), marked.view(), options.ItemsPerLine, yield);
}

}  // namespace quillet
