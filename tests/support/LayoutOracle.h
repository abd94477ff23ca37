#pragma once

// The two layouts written out the slow way: split the texts into item lists, then build each
// line from item indexes. The engine streams over the texts instead; the tests check it
// against this. Every kSyllableMark of the texts is a mark: a source that holds one goes
// through StandInForMarks first.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SyllableMark.h"

namespace quillet::oracle {

inline std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view sep) {
    std::vector<std::u16string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::u16string_view::npos) {
            items.emplace_back(text.substr(start));
            return items;
        }
        items.emplace_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

// The hanzi (`isHanzi`) of a source that holds no kSyllableMark: the items of its converted text
// end with them. at[k] is where hanzi k stands in the source.
struct SourceItems {
    std::vector<std::size_t> at;
};
template <typename IsHanzi>
SourceItems FindSourceItems(std::u16string_view source, IsHanzi isHanzi) {
    SourceItems items;
    for (std::size_t p = 0; p < source.size(); ++p)
        if (isHanzi(source[p])) items.at.push_back(p);
    return items;
}

// A unit that `source` does not hold, that occurs in no key (`isKeyChar`) and that has no case:
// it stands in for the source's kSyllableMark in the whole-text steps here, which would read
// that as a mark.
template <typename IsKeyChar>
char16_t StandIn(std::u16string_view source, IsKeyChar isKeyChar) {
    char16_t standIn = 0xE000;  // private use
    while (source.find(standIn) != std::u16string_view::npos || isKeyChar(standIn)) ++standIn;
    return standIn;
}

inline std::u16string Replaced(std::u16string text, char16_t from, char16_t to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// `convert` gets the source with each kSyllableMark replaced by its stand-in, and the stand-in
// in its result is turned back.
template <typename IsKeyChar, typename Convert>
std::u16string StandInForMarks(std::u16string_view source, IsKeyChar isKeyChar, Convert convert) {
    if (source.find(kSyllableMark) == std::u16string_view::npos) return convert(source);
    const char16_t standIn = StandIn(source, isKeyChar);
    const std::u16string text = Replaced(std::u16string(source), kSyllableMark, standIn);
    return Replaced(convert(std::u16string_view(text)), standIn, kSyllableMark);
}

inline bool BeginsWithCr(const std::u16string& s) { return !s.empty() && s[0] == u'\r'; }

inline std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t n) {
    const auto items = Split(converted, std::u16string(1, kSyllableMark));
    const auto L = static_cast<std::int64_t>(items.size()) - 1;
    std::u16string out;
    for (std::int64_t k = 0; k < L; ++k) {
        out += items[static_cast<std::size_t>(k)];
        if (k % n == static_cast<std::int64_t>(n) - 1) out += u"\r\n";
    }
    return out + items[static_cast<std::size_t>(L)];
}

// A pinyin item that begins with a source line break ends the layout line before it: the
// hanzi of the items before it follow, and the item opens the next line. When it is already
// the first item of a line (and n >= 2) it just stays there. A line whose first item begins
// with a break gets no extra CR LF before its hanzi.
inline std::u16string LayoutPinyinHanzi(std::u16string_view converted, std::u16string_view marked,
                                        std::int32_t itemsPerLine) {
    const auto P = Split(converted, kSpacedMark);
    const auto H = Split(marked, std::u16string(1, kSyllableMark));
    const std::int64_t n = itemsPerLine;
    const auto L = static_cast<std::int64_t>(P.size()) - 1;
    auto p = [&](std::int64_t j) { return P[static_cast<std::size_t>(j)]; };
    auto h = [&](std::int64_t j) {
        return j < static_cast<std::int64_t>(H.size()) ? H[static_cast<std::size_t>(j)]
                                                       : std::u16string();
    };
    std::int64_t line = 1, shift = 0;
    std::u16string out;
    for (std::int64_t k = 0; k < L; ++k) {
        const std::int64_t s = (line - 1) * n + shift, e = line * n - 1 + shift;
        const bool cr = BeginsWithCr(p(k));
        auto closeEarly = [&] {
            if (!BeginsWithCr(p(s))) out += u"\r\n";
            for (std::int64_t j = s; j <= k - 1 && j <= e; ++j) out += h(j) + u"\t", ++shift;
            out += p(k) + u"\t";
        };
        if (cr && n >= 2 && k == e) {
            closeEarly();
        } else if (cr && n >= 2 && k == s) {
            out += p(k) + u"\t";
        } else if (k == e) {
            out += p(k);
            if (!BeginsWithCr(p(s))) out += u"\r\n";
            for (std::int64_t j = s; j <= k; ++j) out += h(j) + u"\t";
            out += u"\r\n";
            ++line;
        } else if (cr && s < k) {
            closeEarly();
        } else {
            out += p(k) + u"\t";
        }
    }
    out += p(L);
    const std::int64_t s = (line - 1) * n + shift;
    if (!BeginsWithCr(p(s))) out += u"\r\n";
    for (std::int64_t j = s; j <= L - 1; ++j) out += h(j) + u"\t";
    return out + p(L);
}

}  // namespace quillet::oracle
