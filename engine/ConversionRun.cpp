#include "engine/ConversionRun.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <limits>

#include "engine/LineLayout.h"

namespace quillet {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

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

std::int32_t ParseCount(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::u16string_view whole, fraction;
    const std::size_t wholeStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    whole = text.substr(wholeStart, i - wholeStart);
    if (i < text.size() && text[i] == u'.') {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        fraction = text.substr(fractionStart, i - fractionStart);
    }
    if (whole.empty() && fraction.empty()) return 0;  // no digits: no number

    // The whole part, saturating well beyond 32 bits.
    constexpr std::int64_t kCap = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (char16_t c : whole) value = std::min(kCap, value * 10 + (c - u'0'));

    // Round the fraction exactly: above one half goes up, below goes down, exactly one
    // half goes to the even neighbour.
    if (!fraction.empty()) {
        const int first = fraction[0] - u'0';
        const bool restNonZero = fraction.size() > 1 && fraction.substr(1).find_first_not_of(
                                                            u'0') != std::u16string_view::npos;
        const bool up = first > 5 || (first == 5 && (restNonZero || value % 2 == 1));
        if (up) value = std::min(kCap, value + 1);
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool PrepareConversion(std::u16string& countText, std::u16string_view sourceText) {
    if (ParseCount(countText) == 0) countText.assign(1, u'1');
    return !sourceText.empty();
}

ConversionOptions ReadConversionOptions(std::u16string_view displayMode,
                                        std::u16string_view toneStyle,
                                        std::u16string_view countText,
                                        std::u16string_view letterCase) {
    ConversionOptions options;
    options.DisplayMode = std::u16string(displayMode);
    options.ToneStyle = std::u16string(toneStyle);
    options.ItemsPerLine = ParseCount(countText);
    if (options.ItemsPerLine == 0) options.ItemsPerLine = 1;  // a run never divides by 0
    options.LetterCase = std::u16string(letterCase);
    return options;
}

std::u16string ToUpperPerCodePoint(std::u16string_view text) {
    return MapPerCodePoint(text, [](UChar32 c) { return u_toupper(c); });
}

std::u16string ToLowerPerCodePoint(std::u16string_view text) {
    return MapPerCodePoint(text, [](UChar32 c) { return u_tolower(c); });
}

std::optional<std::u16string> ApplyLetterCase(std::u16string_view text,
                                              std::u16string_view letterCase) {
    if (letterCase == kCaseCapital) return std::u16string(text);
    if (letterCase == kCaseUpper) return ToUpperPerCodePoint(text);
    if (letterCase == kCaseLower) return ToLowerPerCodePoint(text);
    return std::nullopt;
}

std::optional<std::u16string> FinishConversion(const MarkingPasses& passes,
                                               const ConversionOptions& options,
                                               std::u16string_view workText, const YieldFn& yield) {
    // An empty text has nothing to lay out; the window never gets here with one.
    std::u16string laidOut =
        workText.empty() ? std::u16string() : ConvertText(passes, options, workText, yield);
    if (options.LetterCase == kCaseCapital) return laidOut;
    return ApplyLetterCase(laidOut, options.LetterCase);
}

}  // namespace quillet
