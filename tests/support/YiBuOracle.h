#pragma once

// The tone changes of 一 and 不 written the plain way, item by item over the whole converted
// text, for comparing with the engine's step: the source's hanzi paired with the items of the
// converted text (split at " " and kSyllableMark), the rules applied to the list, the text joined
// again.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ConversionRun.h"
#include "engine/MarkingPasses.h"
#include "support/LayoutOracle.h"
#include "support/ToneMarks.h"

namespace quillet::oracle {

// The tone (1..4) of a syllable in any letter case, 5 when it carries no mark.
inline int SyllableTone(std::u16string_view syllable) {
    for (char16_t c : ToLowerPerCodePoint(syllable))
        if (const auto* mark = testing::FindToneMark(c)) return mark->tone;
    return 5;
}

// `converted` is the toned passes' result for `source`; `isHanzi` tells the characters the
// marking pass marks, `charReading` a hanzi's own toned reading (its character row).
template <typename IsHanzi, typename CharReading>
std::u16string ChangeYiBuTones(const MarkingPasses& passes, std::u16string_view source,
                               std::u16string_view converted, IsHanzi isHanzi,
                               CharReading charReading) {
    if (!passes.MarkedChars()) return std::u16string(converted);
    const SourceItems found = FindSourceItems(source, isHanzi);
    const std::vector<std::size_t>& at = found.at;
    std::vector<std::u16string> items = Split(converted, kSpacedMark);
    if (items.size() != at.size() + 1) return std::u16string(converted);

    // syllable k: item k without the other text that stands before it in the source.
    std::vector<std::u16string> syllables;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::size_t lead = at[k] - (k == 0 ? 0 : found.end[k - 1]);
        syllables.push_back(items[k].substr(std::min(lead, items[k].size())));
    }
    auto hanzi = [&](std::size_t k) { return source[at[k]]; };
    // A hanzi beyond the Basic Multilingual Plane is its lead surrogate here: no set below holds
    // one.
    auto adjacent = [&](std::size_t k, std::size_t j) { return at[j] == found.end[k]; };
    auto followedBy = [&](std::size_t k, std::u16string_view word) {
        for (std::size_t i = 0; i < word.size(); ++i)
            if (k + 1 + i >= at.size() || !adjacent(k + i, k + 1 + i) ||
                hanzi(k + 1 + i) != word[i])
                return false;
        return true;
    };
    const std::u16string_view numerals = u"〇零一二三四五六七八九十第";
    const std::u16string_view digits = u"〇零一二三四五六七八九";
    const std::u16string_view wordEnds = u"统唯惟之万逐划专";
    const std::u16string_view scoreOrSum = u"比加减乘除";
    const std::u16string_view numbers = u"〇零一二三四五六七八九十";
    auto isIn = [&](std::size_t j, std::u16string_view set) {
        return set.find(hanzi(j)) != std::u16string_view::npos;
    };

    std::vector<std::u16string> changed = syllables;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const char16_t h = hanzi(k);
        if (h != u'一' && h != u'不') continue;
        const std::u16string lower = ToLowerPerCodePoint(syllables[k]);
        const int tone = SyllableTone(lower);
        if (lower.size() != 2 || tone == 5 || lower[0] != (h == u'一' ? u'y' : u'b')) continue;
        const bool hasNext = k + 1 < at.size() && adjacent(k, k + 1);
        const bool hasPrev = k > 0 && adjacent(k - 1, k);
        int next = 0;
        if (hasNext) {
            const char16_t n = hanzi(k + 1);
            next = n == u'一' ? 1 : n == u'不' ? 4 : SyllableTone(syllables[k + 1]);
            if (next == 5) {
                const std::u16string own =
                    charReading(source.substr(at[k + 1], found.end[k + 1] - at[k + 1]));
                next = SyllableTone(own.substr(0, own.find(u' ')));
            }
        }
        int wanted = next == 4 ? 2 : 4;
        if (h == u'一') {
            const char16_t prev = hasPrev ? hanzi(k - 1) : 0;
            const bool staysFirst =
                !hasNext ||
                (hasPrev && (numerals.find(prev) != std::u16string_view::npos ||
                             wordEnds.find(prev) != std::u16string_view::npos)) ||
                digits.find(hanzi(k + 1)) != std::u16string_view::npos || followedBy(k, u"月") ||
                followedBy(k, u"号") || (followedBy(k, u"日") && prev == u'月') ||
                followedBy(k, u"楼") || followedBy(k, u"审") || followedBy(k, u"季度") ||
                followedBy(k, u"年级") ||
                (hasPrev && k >= 2 && adjacent(k - 2, k - 1) && isIn(k - 1, scoreOrSum) &&
                 isIn(k - 2, numbers)) ||
                (hasNext && k + 2 < at.size() && adjacent(k + 1, k + 2) &&
                 isIn(k + 1, scoreOrSum) && isIn(k + 2, numbers));
            if (staysFirst) wanted = 1;
        }
        static constexpr std::u16string_view kI = u"īíǐì", kU = u"ūúǔù";
        static constexpr std::u16string_view kUpperI = u"ĪÍǏÌ", kUpperU = u"ŪÚǓÙ";
        const bool upper = syllables[k][1] != lower[1];
        const std::u16string_view vowels =
            h == u'一' ? (upper ? kUpperI : kI) : (upper ? kUpperU : kU);
        changed[k][1] = vowels[static_cast<std::size_t>(wanted - 1)];
    }

    std::u16string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) out += kSpacedMark;
        out += k < at.size()
                   ? items[k].substr(0, items[k].size() - syllables[k].size()) + changed[k]
                   : items[k];
    }
    return out;
}

template <typename IsHanzi>
std::u16string ChangeYiBuTones(const MarkingPasses& passes, std::u16string_view source,
                               std::u16string_view converted, IsHanzi isHanzi) {
    return ChangeYiBuTones(passes, source, converted, isHanzi,
                           [&](std::u16string_view n) { return passes.ConvertCharsPYSD(n); });
}

// The same with the hanzi the marking pass marks, asked of the pass one character at a time.
inline std::u16string ChangeYiBuTones(const MarkingPasses& passes, std::u16string_view source,
                                      std::u16string_view converted) {
    std::vector<signed char> known(0x10000, -1);
    return ChangeYiBuTones(passes, source, converted, [&](std::u16string_view c) {
        if (c.size() == 2) return passes.MarkHanzi(c).size() == 3;
        if (known[c[0]] < 0) known[c[0]] = passes.MarkHanzi(c).size() == 2 ? 1 : 0;
        return known[c[0]] == 1;
    });
}

}  // namespace quillet::oracle
