/*
 * Reads a written syllable's tone from whichever comes first, a digit 1..4 or a tone-marked
 * letter.
 */
#include "export/PageSettings.h"

#include "engine/SyllableStyle.h"

namespace quillet {

int ToneOfSyllable(std::u16string_view syllable) {
    for (const char16_t c : syllable) {
        // A 5 is outside this range, so a neutral syllable written with 5 gives 0.
        if (c >= u'1' && c <= u'4') return c - u'0';
        if (const int tone = SplitToneMark(c).tone; tone != 0) return tone;
    }
    return 0;
}

}  // namespace quillet
