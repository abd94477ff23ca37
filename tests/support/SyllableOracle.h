#pragma once

// Tone numbers and v for ü written the plain way, over the whole converted text: the source's
// hanzi paired with the items of the converted text (split at " " and kSyllableMark), each syllable
// spelled anew from the tone-mark table, the text joined again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ConversionOptions.h"
#include "engine/ConversionRun.h"
#include "engine/MarkingPasses.h"
#include "support/LayoutOracle.h"
#include "support/ToneMarks.h"

namespace quillet::oracle {

// One syllable as the options write it.
inline std::u16string SpellSyllable(std::u16string_view syllable, const ConversionOptions& o) {
    const bool numbers = o.ToneStyle == Tone::Number;
    const bool v = o.ToneStyle != Tone::Marked && o.UAs == ULetter::V;
    std::u16string out;
    int tone = 0;
    for (const char16_t c : syllable) {
        std::u16string letter(1, c);
        const std::u16string lower = ToLowerPerCodePoint(letter);
        const bool upper = lower != letter;
        const testing::ToneMark* mark =
            lower.size() == 1 ? testing::FindToneMark(lower[0]) : nullptr;
        if (numbers && mark) {
            tone = mark->tone;
            letter = std::u16string(1, mark->vowel);
            if (upper) letter = ToUpperPerCodePoint(letter);
        }
        if (v && letter == u"ü") letter = u"v";
        if (v && letter == u"Ü") letter = u"V";
        out += letter;
    }
    if (numbers && !syllable.empty()) {
        if (tone != 0)
            out += static_cast<char16_t>(u'0' + tone);
        else if (o.NeutralTone == NeutralDigit::Five)
            out += u'5';
    }
    return out;
}

// `converted` is the passes' result for `source`. nullopt when the marking pass's hanzi cannot
// be read off the source or the items do not pair up with them.
inline std::optional<std::u16string> RewriteSyllables(const MarkingPasses& passes,
                                                      std::u16string_view source,
                                                      std::u16string_view converted,
                                                      const ConversionOptions& o) {
    const std::uint8_t* classes = passes.MarkedChars();
    if (!classes) return std::nullopt;
    const SourceItems found = FindSourceItems(source, [classes](std::u16string_view c) {
        return c.size() == 1 ? (classes[c[0]] & MarkingPasses::kMarked) != 0
                             : MarkingPasses::PairMarked(classes, c[0], c[1]);
    });
    const std::vector<std::size_t>& at = found.at;
    const std::vector<std::u16string> items = Split(converted, kSpacedMark);
    if (items.size() != at.size() + 1) return std::nullopt;
    std::u16string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) out += kSpacedMark;
        if (k == at.size()) {
            out += items[k];
            continue;
        }
        // The other text before the hanzi, as the source has it, then the syllable.
        const std::size_t lead = at[k] - (k == 0 ? 0 : found.end[k - 1]);
        if (items[k].size() < lead || items[k].compare(0, lead, source.substr(at[k] - lead, lead)))
            return std::nullopt;
        out += items[k].substr(0, lead) + SpellSyllable(items[k].substr(lead), o);
    }
    return out;
}

}  // namespace quillet::oracle
