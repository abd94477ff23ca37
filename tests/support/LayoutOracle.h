#pragma once

// The layouts written out the slow way: split the texts into item lists, then build each
// line from item indexes (the by-line layouts: each source line from its own item list). The engine
// streams over the texts instead; the tests check it against this. Every kSyllableMark of the texts
// is a mark: a source that holds one goes through StandInForMarks first.

#include <unicode/uchar.h>
#include <unicode/utf16.h>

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
// end with them. Hanzi k stands in the source from at[k] to end[k] (one unit, or a surrogate
// pair); `isHanzi` is asked about each code point, as a view of one or two units.
struct SourceItems {
    std::vector<std::size_t> at, end;
};
template <typename IsHanzi>
SourceItems FindSourceItems(std::u16string_view source, IsHanzi isHanzi) {
    SourceItems items;
    for (std::size_t p = 0; p < source.size();) {
        const bool pair = p + 1 < source.size() && (source[p] & 0xFC00) == 0xD800 &&
                          (source[p + 1] & 0xFC00) == 0xDC00;
        const std::size_t n = pair ? 2 : 1;
        if (isHanzi(source.substr(p, n))) {
            items.at.push_back(p);
            items.end.push_back(p + n);
        }
        p += n;
    }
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

// The by-line layouts (LayoutKind::PinyinLines, PinyinHanziLines): the converted and marked
// texts are paired item by item into a list of hanzi with their syllables and characters of
// other text, the list is cut into source lines, each line into items, and each line's items
// are written in rows of n.
struct LinePiece {
    std::u16string text;      // a hanzi, or one character of other text
    std::u16string syllable;  // a hanzi's syllable
    bool hanzi = false;
};

inline std::vector<std::vector<LinePiece>> SourceLines(std::u16string_view converted,
                                                       std::u16string_view marked) {
    const auto P = Split(converted, kSpacedMark);
    const auto H = Split(marked, std::u16string(1, kSyllableMark));
    const std::size_t p = P.size() - 1, h = H.size() - 1;
    std::vector<LinePiece> pieces;
    auto addOther = [&](std::u16string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t at = i;
            UChar32 c;
            U16_NEXT(text.data(), i, text.size(), c);
            pieces.push_back({std::u16string(text.substr(at, i - at)), {}, false});
        }
    };
    // Pair k: the hanzi is the last code point of H[k], the text before it other text, which
    // P[k] carries before the syllable. When P has more items, the text after the last hanzi
    // is the other text of the next pair, which has no hanzi, and the pairs after it have
    // neither; when H has more, they have no syllable.
    const std::size_t K = std::max(p, h);
    for (std::size_t k = 0; k < K; ++k) {
        const std::u16string hk = k <= h ? H[k] : std::u16string();
        const std::u16string pk = k < p ? P[k] : std::u16string();
        std::size_t at = hk.size();
        if (at > 0 && k < h) U16_BACK_1(hk.data(), 0, at);
        addOther(std::u16string_view(hk).substr(0, at));
        pieces.push_back({hk.substr(at), pk.substr(std::min(at, pk.size())), true});
    }
    if (K == h) addOther(H[h]);
    // Lines end at CR LF, CR or LF.
    std::vector<std::vector<LinePiece>> lines(1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const LinePiece& piece = pieces[i];
        if (!piece.hanzi && (piece.text == u"\r" || piece.text == u"\n")) {
            if (piece.text == u"\r" && i + 1 < pieces.size() && !pieces[i + 1].hanzi &&
                pieces[i + 1].text == u"\n")
                ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(piece);
        }
    }
    return lines;
}

struct LineItem {
    std::u16string pinyin, hanzi;
    bool onlyOpening = false, hasHanzi = false, spaceAfter = false;
};

inline std::vector<LineItem> ItemsOfLine(const std::vector<LinePiece>& line) {
    std::vector<LineItem> items;
    for (const LinePiece& piece : line) {
        UChar32 c = 0;
        if (!piece.hanzi) U16_GET(piece.text.data(), 0, 0, piece.text.size(), c);
        const std::int8_t type =
            piece.hanzi ? static_cast<std::int8_t>(U_UNASSIGNED) : u_charType(c);
        const bool opening = type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
        const bool punctuation = type == U_CONNECTOR_PUNCTUATION || type == U_DASH_PUNCTUATION ||
                                 type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION ||
                                 type == U_OTHER_PUNCTUATION || type == U_MATH_SYMBOL ||
                                 type == U_CURRENCY_SYMBOL || type == U_MODIFIER_SYMBOL ||
                                 type == U_OTHER_SYMBOL;
        if (!piece.hanzi && u_isUWhiteSpace(c)) {
            if (!items.empty()) items.back().spaceAfter = true;
            continue;
        }
        bool joins = false;
        if (!items.empty()) {
            const LineItem& last = items.back();
            if (piece.hanzi || opening)
                joins = last.onlyOpening;
            else if (punctuation)
                joins = true;
            else
                joins = last.onlyOpening || (!last.hasHanzi && !last.spaceAfter);
        }
        if (!joins) items.push_back({{}, {}, true, false, false});
        LineItem& item = items.back();
        item.pinyin += piece.hanzi ? piece.syllable : piece.text;
        item.hanzi += piece.text;
        item.onlyOpening = item.onlyOpening && opening;
        item.hasHanzi = item.hasHanzi || piece.hanzi;
        item.spaceAfter = false;
    }
    return items;
}

inline std::u16string LayoutSourceLines(std::u16string_view converted, std::u16string_view marked,
                                        std::int32_t n, bool withHanzi) {
    std::vector<std::u16string> lines;
    for (const std::vector<LinePiece>& line : SourceLines(converted, marked)) {
        const std::vector<LineItem> items = ItemsOfLine(line);
        const std::size_t perRow = n > 0 ? static_cast<std::size_t>(n) : items.size();
        std::vector<std::u16string> rows;
        for (std::size_t start = 0; start < items.size(); start += perRow) {
            std::u16string pinyinRow, hanziRow;
            for (std::size_t j = start; j < std::min(items.size(), start + perRow); ++j) {
                if (j > start) pinyinRow += u"\t", hanziRow += u"\t";
                pinyinRow += items[j].pinyin;
                hanziRow += items[j].hanzi;
            }
            rows.push_back(pinyinRow);
            if (withHanzi) rows.push_back(hanziRow);
        }
        std::u16string text;
        for (std::size_t r = 0; r < rows.size(); ++r) text += (r > 0 ? u"\r\n" : u"") + rows[r];
        lines.push_back(text);
    }
    std::u16string out;
    for (std::size_t l = 0; l < lines.size(); ++l) out += (l > 0 ? u"\r\n" : u"") + lines[l];
    return out;
}

}  // namespace quillet::oracle
