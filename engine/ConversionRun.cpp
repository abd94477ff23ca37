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

std::u16string ToUpperPerCodePoint(std::u16string_view text) {
    return MapPerCodePoint(text, [](UChar32 c) { return u_toupper(c); });
}

std::u16string ToLowerPerCodePoint(std::u16string_view text) {
    return MapPerCodePoint(text, [](UChar32 c) { return u_tolower(c); });
}

std::u16string ApplyLetterCase(std::u16string_view text, Casing letterCase) {
    switch (letterCase) {
        case Casing::Capital:
            return std::u16string(text);
        case Casing::Upper:
            return ToUpperPerCodePoint(text);
        case Casing::Lower:
            return ToLowerPerCodePoint(text);
    }
    return std::u16string(text);
}

std::u16string FinishConversion(const MarkingPasses& passes, const ConversionOptions& options,
                                std::u16string_view source, const YieldFn& yield) {
    // An empty text has nothing to lay out.
    if (source.empty()) return std::u16string();
    return ConvertTextInLetterCase(passes, options, source, yield);
}

}  // namespace quillet
