#include "engine/ConversionRun.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace quillet {

namespace {

template <typename Map>
std::u16string MapPerCodePoint(std::u16string_view text, Map map) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        const UChar32 mapped = map(c);
        if (U_IS_BMP(mapped)) {
            out.push_back(static_cast<char16_t>(mapped));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(mapped)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(mapped)));
        }
    }
    return out;
}

}  // namespace

bool PrepareConversion(std::u16string& countText, std::u16string_view sourceText) {
    if (ParseCount(countText) == 0) countText.assign(1, u'1');
    return !sourceText.empty();
}

std::u16string ToUpperPerCodePoint(std::u16string_view text) {
    return MapPerCodePoint(text, [](UChar32 c) { return u_toupper(c); });
}

std::u16string ToLowerPerCodePoint(std::u16string_view text) {
    return MapPerCodePoint(text, [](UChar32 c) { return u_tolower(c); });
}

std::optional<std::u16string> ApplyLetterCase(std::u16string_view text, Casing letterCase) {
    switch (letterCase) {
        case Casing::Capital:
            return std::u16string(text);
        case Casing::Upper:
            return ToUpperPerCodePoint(text);
        case Casing::Lower:
            return ToLowerPerCodePoint(text);
        case Casing::Unrecognised:
            break;
    }
    return std::nullopt;
}

std::optional<std::u16string> FinishConversion(const MarkingPasses& passes,
                                               const ConversionOptions& options,
                                               std::u16string_view workText, const YieldFn& yield) {
    if (options.LetterCase == Casing::Unrecognised) {
        // The run still goes through, as the window's does, but the result box keeps its text.
        if (!workText.empty()) ConvertText(passes, options, workText, yield);
        return std::nullopt;
    }
    // An empty text has nothing to lay out; the window never gets here with one.
    if (workText.empty()) return std::u16string();
    return ConvertTextInLetterCase(passes, options, workText, yield);
}

}  // namespace quillet
