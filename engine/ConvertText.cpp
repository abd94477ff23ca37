/*
 * Runs a whole text through one ConversionStream fed at once; with no sink, the result stays in
 * the stream for TakeText.
 */
#include "engine/ConvertText.h"

#include <stdexcept>

#include "engine/ConversionStream.h"

namespace quillet {

std::u16string ConvertText(const MarkingPasses& passes, const ConversionOptions& options,
                           std::u16string_view workText, const YieldFn& yield) {
    ConversionOptions asLaidOut = options;
    // Flush changes the case only for Upper and Lower, so Capital leaves the laid-out text as it
    // is.
    asLaidOut.LetterCase = Casing::Capital;
    return ConvertTextInLetterCase(passes, asLaidOut, workText, yield);
}

std::u16string ConvertTextInLetterCase(const MarkingPasses& passes,
                                       const ConversionOptions& options,
                                       std::u16string_view workText, const YieldFn& yield) {
    // The check comes before the stream is built, so an overlong text costs no buffers.
    if (workText.size() > kMaxTextLength)
        throw std::length_error("the text is too long to convert at once (more than " +
                                std::to_string(kMaxTextLength / 1000000) + " million characters)");
    ConversionStream stream(passes, options, {}, yield);
    // Flush uses this length to reserve the result's room once.
    stream.ExpectSourceUnits(workText.size());
    stream.Feed(workText);
    stream.Finish();
    return stream.TakeText();
}

}  // namespace quillet
