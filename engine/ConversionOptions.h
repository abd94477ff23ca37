#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet {

// Number (tone digits after the syllables) is quillet-convert's only: the window offers the other
// two.
enum class Tone : std::uint8_t { Marked, Plain, Number };
enum class Display : std::uint8_t { PinyinOnly, PinyinHanzi };
// Unrecognised stands for a letter-case text that is none of the three: the run then leaves
// the result box as it was.
enum class Casing : std::uint8_t { Capital, Upper, Lower, Unrecognised };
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
};

// The option texts exactly as the window's lists show them, in list order.
inline constexpr std::u16string_view kToneMarked = u"拼音带声调";
inline constexpr std::u16string_view kTonePlain = u"拼音无声调";
inline constexpr std::u16string_view kDisplayPinyin = u"只显示拼音";
inline constexpr std::u16string_view kDisplayPinyinHanzi = u"显示拼音汉字";
inline constexpr std::u16string_view kCaseCapital = u"首字母大写";
inline constexpr std::u16string_view kCaseUpper = u"全部大写";
inline constexpr std::u16string_view kCaseLower = u"全部小写";

// One value of an option: the window's text for it and quillet-convert's keyword for it. The
// window fills its lists from these tables, in this order.
template <typename Value>
struct OptionName {
    Value value;
    std::u16string_view text;
    std::string_view keyword;
};

inline constexpr OptionName<Tone> kToneNames[] = {
    {Tone::Marked, kToneMarked, "marked"},
    {Tone::Plain, kTonePlain, "plain"},
};
inline constexpr OptionName<Display> kDisplayNames[] = {
    {Display::PinyinOnly, kDisplayPinyin, "pinyin"},
    {Display::PinyinHanzi, kDisplayPinyinHanzi, "pinyin-hanzi"},
};
inline constexpr OptionName<Casing> kCasingNames[] = {
    {Casing::Capital, kCaseCapital, "capital"},
    {Casing::Upper, kCaseUpper, "upper"},
    {Casing::Lower, kCaseLower, "lower"},
};
// quillet-convert's tone keywords: the window's two, then tone numbers.
inline constexpr OptionName<Tone> kCommandToneNames[] = {
    kToneNames[0],
    kToneNames[1],
    {Tone::Number, u"", "number"},
};
inline constexpr OptionName<YiBu> kYiBuNames[] = {
    {YiBu::Teaching, u"", "teaching"},
    {YiBu::Original, u"", "original"},
};
inline constexpr OptionName<NeutralDigit> kNeutralNames[] = {
    {NeutralDigit::None, u"", "none"},
    {NeutralDigit::Five, u"", "5"},
};
inline constexpr OptionName<ULetter> kULetterNames[] = {
    {ULetter::U, u"", "u"},
    {ULetter::V, u"", "v"},
};

// The window's texts to options, compared exactly. The tone list recognises only kTonePlain
// and the display list only kDisplayPinyin: any other text selects the other value. A text
// that is none of the three letter cases is Unrecognised.
Tone ToneFromText(std::u16string_view text);        // only kTonePlain is Plain
Display DisplayFromText(std::u16string_view text);  // only kDisplayPinyin is PinyinOnly
Casing CasingFromText(std::u16string_view text);

// quillet-convert's keywords to options: the value whose keyword is exactly `keyword`, or
// nullopt for any other word.
template <typename Value, std::size_t N>
std::optional<Value> FromKeyword(const OptionName<Value> (&names)[N], std::string_view keyword) {
    for (const OptionName<Value>& name : names)
        if (name.keyword == keyword) return name.value;
    return std::nullopt;
}

// The count of the items-per-line box: the longest leading decimal number of the text
// (optional blanks, an optional sign, digits with at most one decimal point), rounded to
// the nearest whole number with halves going to the even neighbour. A text without such a
// number counts 0. Values beyond 32 bits saturate at INT32_MIN / INT32_MAX.
std::int32_t ParseCount(std::u16string_view text);

// The texts of the window's four option controls.
struct OptionTexts {
    std::u16string_view ToneStyle;     // the tone list
    std::u16string_view DisplayMode;   // the display list
    std::u16string_view LetterCase;    // the letter-case list
    std::u16string_view ItemsPerLine;  // the count box
};

// The options a run takes from the window's texts. A count of 0 (which the window has
// already turned into "1") is read as 1, so a run never divides by 0.
ConversionOptions ReadConversionOptions(const OptionTexts& texts);

}  // namespace quillet
