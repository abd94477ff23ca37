#include "app/FilterKey.h"

#include <unicode/uchar.h>

#include <string>

namespace quillet {

namespace {
// Simple (one code unit to one code unit) upper-case mapping; characters whose upper-case
// form lies outside the basic plane or needs more than one character stay as they are.
char16_t UpperUnit(char16_t c) {
    const UChar32 upper = u_toupper(c);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

bool SameIgnoringCase(char16_t a, char16_t b) {
    return u_foldCase(a, U_FOLD_CASE_DEFAULT) == u_foldCase(b, U_FOLD_CASE_DEFAULT);
}
}  // namespace

std::int16_t FilterKey(std::int16_t code, std::u16string_view allowed, bool allowBackspace,
                       const std::function<void()>& beep) {
    std::u16string accepted;
    accepted.reserve(allowed.size() + 1);
    for (char16_t c : allowed) accepted.push_back(UpperUnit(c));
    if (allowBackspace) accepted.push_back(u'\b');

    const char16_t typed = UpperUnit(static_cast<char16_t>(static_cast<std::uint16_t>(code)));
    for (char16_t c : accepted) {
        if (SameIgnoringCase(c, typed)) return code;
    }
    if (beep) beep();
    return 0;
}

}  // namespace quillet
