#pragma once

#include <cstdint>
#include <string_view>

namespace quillet {

class NameReading;

// Number (tone digits after the syllables) and FirstLetter (each syllable as its first letter,
// without a tone: Zhōng → Z, ài → a) are quillet-convert's only: the window offers the other two.
enum class Tone : std::uint8_t { Marked, Plain, Number, FirstLetter };
// PinyinOnly and PinyinHanzi lay out lines of n items counted through the whole text;
// PinyinLines and PinyinHanziLines lay out each line of the source by itself, in rows of at
// most n items (LineLayout.h).
enum class Display : std::uint8_t { PinyinOnly, PinyinHanzi, PinyinLines, PinyinHanziLines };
enum class Casing : std::uint8_t { Capital, Upper, Lower };
// The tones of 一 and 不 with tone marks: changed as teaching material writes them (一个 yí gè,
// 不去 bú qù), or their citation tones where no word row says otherwise (yī, bù).
enum class YiBu : std::uint8_t { Teaching, Original };
// The neutral tone with tone numbers: no digit (ma), or 5 (ma5).
enum class NeutralDigit : std::uint8_t { None, Five };
// The letter for ü without a tone mark, with Tone::Plain and Tone::Number: ü, or v (lv4).
enum class ULetter : std::uint8_t { U, V };

struct ConversionOptions {
    Tone ToneStyle = Tone::Marked;
    Display DisplayMode = Display::PinyinOnly;
    Casing LetterCase = Casing::Capital;
    std::int32_t ItemsPerLine = 10;   // never 0 when a conversion runs
    YiBu YiBuTones = YiBu::Teaching;  // the window always uses Teaching
    // quillet-convert's only; the window keeps the defaults (engine/SyllableStyle.h).
    NeutralDigit NeutralTone = NeutralDigit::None;
    ULetter UAs = ULetter::U;
    // Reads each line of the text as a list of personal names, their surnames by the surname
    // table (engine/NameReading.h); null for ordinary text. It must outlive the conversion.
    const NameReading* Names = nullptr;
};

// The count of the items-per-line box: the longest leading decimal number of the text
// (optional blanks, an optional sign, digits with at most one decimal point), rounded to
// the nearest whole number with halves going to the even neighbour. A text without such a
// number counts 0. Values beyond 32 bits saturate at INT32_MIN / INT32_MAX.
std::int32_t ParseCount(std::u16string_view text);

}  // namespace quillet
