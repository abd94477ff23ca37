#pragma once

#include <string_view>

namespace quillet {

// One piece of an annotated result: a hanzi with its syllable, or a piece of other text
// (punctuation, Latin letters, digits, spaces, line breaks, characters no table lists) kept
// exactly as the source has it. The texts of a result's runs, one after the other, are the
// source.
struct AnnotatedRun {
    std::u16string_view text;    // the hanzi (one code point) or the other text as it was
    std::u16string_view pinyin;  // the syllable in the run's tone style and letter case; empty
                                 // for other text
};

}  // namespace quillet
