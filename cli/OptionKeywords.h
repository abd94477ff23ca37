#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/ConversionOptions.h"

namespace quillet::cli {

// One value of an option and quillet-convert's keyword for it.
template <typename Value>
struct OptionKeyword {
    Value value;
    std::string_view keyword;
};

inline constexpr OptionKeyword<Tone> kToneKeywords[] = {
    {Tone::Marked, "marked"},
    {Tone::Plain, "plain"},
    {Tone::Number, "number"},
    {Tone::FirstLetter, "first-letter"},
};
inline constexpr OptionKeyword<Display> kLayoutKeywords[] = {
    {Display::PinyinOnly, "pinyin"},
    {Display::PinyinHanzi, "pinyin-hanzi"},
    {Display::PinyinLines, "pinyin-lines"},
    {Display::PinyinHanziLines, "pinyin-hanzi-lines"},
};
inline constexpr OptionKeyword<Casing> kCaseKeywords[] = {
    {Casing::Capital, "capital"},
    {Casing::Upper, "upper"},
    {Casing::Lower, "lower"},
};
inline constexpr OptionKeyword<YiBu> kYiBuKeywords[] = {
    {YiBu::Teaching, "teaching"},
    {YiBu::Original, "original"},
};
inline constexpr OptionKeyword<NeutralDigit> kNeutralKeywords[] = {
    {NeutralDigit::None, "none"},
    {NeutralDigit::Five, "5"},
};
inline constexpr OptionKeyword<ULetter> kULetterKeywords[] = {
    {ULetter::U, "u"},
    {ULetter::V, "v"},
};

// The value whose keyword is exactly `keyword`, or nullopt for any other word.
template <typename Value, std::size_t N>
constexpr std::optional<Value> FromKeyword(const OptionKeyword<Value> (&names)[N],
                                           std::string_view keyword) {
    for (const OptionKeyword<Value>& name : names)
        if (name.keyword == keyword) return name.value;
    return std::nullopt;
}

}  // namespace quillet::cli
