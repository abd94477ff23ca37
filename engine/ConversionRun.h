#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// The option texts exactly as the window's lists show them. The engine compares the
// chosen texts with these literals; any other text selects the other branch.
inline constexpr std::u16string_view kToneMarked = u"拼音带声调";
inline constexpr std::u16string_view kTonePlain = u"拼音无声调";
inline constexpr std::u16string_view kDisplayPinyin = u"只显示拼音";
inline constexpr std::u16string_view kDisplayPinyinHanzi = u"显示拼音汉字";
inline constexpr std::u16string_view kCaseCapital = u"首字母大写";
inline constexpr std::u16string_view kCaseUpper = u"全部大写";
inline constexpr std::u16string_view kCaseLower = u"全部小写";

struct ConversionOptions {
    std::u16string ToneStyle = std::u16string(kToneMarked);
    std::u16string DisplayMode = std::u16string(kDisplayPinyin);
    std::u16string LetterCase = std::u16string(kCaseCapital);
    std::int32_t ItemsPerLine = 10;  // never 0 when a conversion runs
};

// The count of the items-per-line box: the longest leading decimal number of the text
// (optional blanks, an optional sign, digits with at most one decimal point), rounded to
// the nearest whole number with halves going to the even neighbour. A text without such a
// number counts 0. Values beyond 32 bits saturate at INT32_MIN / INT32_MAX.
std::int32_t ParseCount(std::u16string_view text);

// PrepareConversion: a count of 0 rewrites countText to "1"; then returns true when the
// source holds text.
bool PrepareConversion(std::u16string& countText, std::u16string_view sourceText);

// Reads the options as FinishConversion does: display mode, tone style, count, letter case.
ConversionOptions ReadConversionOptions(std::u16string_view displayMode,
                                        std::u16string_view toneStyle,
                                        std::u16string_view countText,
                                        std::u16string_view letterCase);

// The letter-case step. Returns nullopt for a letter-case text that is none of the three,
// in which case the result box keeps what it held.
std::optional<std::u16string> ApplyLetterCase(std::u16string_view text,
                                              std::u16string_view letterCase);

// Per code point upper / lower case (ǎ -> Ǎ, ü -> Ü); hanzi and everything without a
// case form stay as they are.
std::u16string ToUpperPerCodePoint(std::u16string_view text);
std::u16string ToLowerPerCodePoint(std::u16string_view text);

// FinishConversion without the widgets: ConvertText on workText with the options, then
// the letter case. nullopt means "leave the result box unchanged". Throws RunAbandoned
// when the yield function asks to stop.
std::optional<std::u16string> FinishConversion(const MarkingPasses& passes,
                                               const ConversionOptions& options,
                                               std::u16string_view workText,
                                               const YieldFn& yield = {});

}  // namespace quillet
