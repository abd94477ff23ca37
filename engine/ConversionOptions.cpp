/*
 * Turns the text of the items-per-line box into a count in one pass. A scan splits off the sign,
 * the whole digits and the fraction digits. The whole part is then built with a cap of 2^40, and
 * the fraction only decides the rounding.
 */
#include "engine/ConversionOptions.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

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
    // The cap keeps value * 10 within 64 bits and still exceeds INT32_MAX, so a run of digits of
    // any length clamps correctly.
    for (char16_t c : whole) value = std::min(kCap, value * 10 + (c - u'0'));

    // Round the fraction exactly: above one half goes up, below goes down, exactly one
    // half goes to the even neighbour.
    if (!fraction.empty()) {
        const int first = fraction[0] - u'0';
        const bool restNonZero = fraction.size() > 1 && fraction.substr(1).find_first_not_of(
                                                            u'0') != std::u16string_view::npos;
        // 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3: only the first fraction digit and whether a
        // later digit is non-zero matter.
        const bool up = first > 5 || (first == 5 && (restNonZero || value % 2 == 1));
        if (up) value = std::min(kCap, value + 1);
    }
    // Negating after rounding makes -2.5 give -2, as 2.5 does, and the negated cap falls below
    // INT32_MIN and clamps.
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace quillet
