#include "app/FilterKey.h"

#include <unicode/uchar.h>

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

bool FilterKey(QChar typed, QStringView allowed, bool allowBackspace) {
    const char16_t key = UpperUnit(typed.unicode());
    if (allowBackspace && key == u'\b') return true;
    for (const QChar c : allowed) {
        if (SameIgnoringCase(UpperUnit(c.unicode()), key)) return true;
    }
    return false;
}

}  // namespace quillet
