#include "export/PageSettings.h"

namespace quillet {

int ToneOfSyllable(std::u16string_view syllable) {
    // The lower- and upper-case vowels with each mark, the marks in tone order.
    static constexpr std::u16string_view kMarked[4] = {u"āēīōūǖĀĒĪŌŪǕ", u"áéíóúǘÁÉÍÓÚǗḿ",
                                                       u"ǎěǐǒǔǚǍĚǏǑǓǙ", u"àèìòùǜÀÈÌÒÙǛǹ"};
    for (const char16_t c : syllable) {
        if (c >= u'1' && c <= u'4') return c - u'0';
        if (c < 0xC0) continue;
        for (int tone = 0; tone < 4; ++tone)
            if (kMarked[tone].find(c) != std::u16string_view::npos) return tone + 1;
    }
    return 0;
}

}  // namespace quillet
