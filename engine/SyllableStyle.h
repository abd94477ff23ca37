#pragma once

#include <string_view>

#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"
#include "engine/TextWriter.h"

namespace quillet {

// How the syllables are written beyond what the tables give: the tone as a digit after the
// syllable instead of a mark on its vowel, and v for ü. A step on each chunk's converted text,
// after the passes and the 一/不 step, so the layouts (and everything else built from the
// converted text) get the syllables in this form.
//
// With tone numbers the mark comes off the vowel (ǎ → a, ǘ → ü, capitals alike) and its tone,
// 1 to 4, goes after the last letter of the syllable (Zhōng → Zhong1, Lüè → Lüe4, ài → ai4:
// the letters keep their case). A syllable without a mark is in the neutral tone: it gets no
// digit, or 5 with NeutralDigit::Five. With ULetter::V every ü becomes v and Ü becomes V (Lüè →
// Lve4, Nü → Nv); that applies to Tone::Plain and Tone::Number only: marked tones keep ü.
//
// With first letters each syllable becomes its first letter without a tone mark, in the case
// the table wrote it (Zhōng → Z, chī → c, ài → a): zh, ch and sh give z, c and s.
struct SyllableStyle {
    bool toneNumbers = false;
    bool neutralFive = false;  // only with toneNumbers
    bool v = false;
    bool firstLetter = false;  // the others are false with it

    bool Changes() const { return toneNumbers || v || firstLetter; }
};

SyllableStyle SyllableStyleOf(const ConversionOptions& options);

// The tone (1..4) of a marked vowel of either case, and the vowel without its mark; tone 0
// (and the character itself) for any other character.
struct VowelTone {
    char16_t vowel;
    int tone;
};
VowelTone SplitToneMark(char16_t c);

// Writes one syllable in the style. It must have room for syllable.size() + 1 characters.
void PutSyllable(std::u16string_view syllable, const SyllableStyle& style, TextWriter& out);

// Rewrites the syllables of one chunk: `converted` from `from` on is the passes' result for
// `source`, which is rewritten in place (`scratch` is a buffer reused from chunk to chunk).
// Only the syllables change, never the text the source carried in around them.
//
// The syllables are found by walking the source and the converted text together: with the
// marking pass's hanzi (MarkingPasses::MarkedChars), each of them is one syllable ending in
// kSpacedMark, and everything else is the source's own text, as it was. When the chunk does not
// pair up so (the marked hanzi cannot be read off the source, or a word's reading has more
// or fewer syllables than the word has hanzi), each kSpacedMark ends a syllable found by its
// letters (the chunk holds no kSyllableMark of the source: ConversionStream cuts it out):
// a capital and the lower-case letters after it, else the lower-case letters from the last
// tone-marked vowel (ài), else none.
void RewriteSyllables(const MarkingPasses& passes, std::u16string_view source, TextStore& converted,
                      std::size_t from, const SyllableStyle& style, TextStore& scratch);

}  // namespace quillet
