#include "engine/LineLayout.h"

#include <vector>

namespace quillet {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";
constexpr char16_t kTab = u'\t';

// Splits at every occurrence of sep, keeping empty items; the views point into text.
std::vector<std::u16string_view> SplitKeepingEmpty(std::u16string_view text,
                                                   std::u16string_view sep) {
    std::vector<std::u16string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::u16string_view::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

bool BeginsWithCr(std::u16string_view item) { return !item.empty() && item.front() == u'\r'; }

}  // namespace

// Pinyin only: the converted text split at every "@$" (each syllable keeps the space before
// its marker), a line break after every n-th item counted from the start of the text.
std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t itemsPerLine,
                                const YieldFn& yield) {
    YieldPoint yieldPoint(yield);
    const auto items = SplitKeepingEmpty(converted, u"@$");
    const std::int64_t n = itemsPerLine;
    const std::size_t last = items.size() - 1;
    std::u16string out;
    out.reserve(converted.size() + converted.size() / 8);
    for (std::size_t k = 0; k < last; ++k) {
        out.append(items[k]);
        // The remainder takes the sign of k, which is never negative; a negative n never
        // completes a line.
        if (n != 0 && static_cast<std::int64_t>(k) % n == n - 1) out.append(kCrLf);
        yieldPoint.Step(items[k].size() + 1);
    }
    out.append(items[last]);
    return out;
}

// Pinyin with hanzi. Item k of the converted text (split at " @$") and item k of the marked
// source (split at "@$") belong to the same hanzi and carry the same text around it. A
// layout line covers items s .. e with s = (line - 1) * n + shift and e = s + n - 1; a line
// break of the source inside a line closes the line early and moves later lines by `shift`.
//
// A source line break at the edge of a layout line (an item that begins with CR at k = s or
// k = e, n of 2 or more) is written like one inside the line:
//  - at k = s the line already starts with the break: the item is written as any other,
//    and its hanzi line later follows without an extra CR LF, since it starts with the
//    same break. (After a full line this leaves the source's break as a blank line, as
//    with one item per line.)
//  - at k = e the break closes the line before its last item: the hanzi of items s..k-1
//    are written, the line is shorter by one item, and item k starts the next line.
// So every pinyin item is written once and in order, and each pinyin line is followed by
// the hanzi of the same items.
std::u16string LayoutPinyinHanzi(std::u16string_view converted, std::u16string_view marked,
                                 std::int32_t itemsPerLine, const YieldFn& yield) {
    YieldPoint yieldPoint(yield);
    const auto pinyin = SplitKeepingEmpty(converted, u" @$");
    const auto hanzi = SplitKeepingEmpty(marked, u"@$");
    // A source that holds marker characters of its own can leave the hanzi list shorter;
    // an item beyond its end is never read.
    auto hanziItem = [&](std::int64_t j) {
        return j >= 0 && static_cast<std::size_t>(j) < hanzi.size()
                   ? hanzi[static_cast<std::size_t>(j)]
                   : std::u16string_view();
    };
    const std::int64_t n = itemsPerLine;
    const auto L = static_cast<std::int64_t>(pinyin.size()) - 1;
    std::int64_t lineNumber = 1;
    std::int64_t lineShift = 0;
    std::u16string out;
    out.reserve(converted.size() + marked.size() + marked.size() / 4);

    auto startOf = [&] { return (lineNumber - 1) * n + lineShift; };
    auto pinyinItem = [&](std::int64_t j) {
        return j >= 0 && j <= L ? pinyin[static_cast<std::size_t>(j)] : std::u16string_view();
    };
    // Closes a layout line early before item k: the hanzi of items s .. k-1 (not beyond e).
    auto closeEarly = [&](std::int64_t s, std::int64_t e, std::int64_t k) {
        if (!BeginsWithCr(pinyinItem(s))) out.append(kCrLf);
        for (std::int64_t j = s; j <= k - 1 && j <= e; ++j) {
            out.append(hanziItem(j));
            out.push_back(kTab);
            ++lineShift;
        }
    };

    for (std::int64_t k = 0; k < L; ++k) {
        const std::int64_t s = startOf();
        const std::int64_t e = s + n - 1;
        const std::u16string_view item = pinyin[static_cast<std::size_t>(k)];
        const bool breakHere = BeginsWithCr(item);
        if (breakHere && n >= 2 && k == e) {
            closeEarly(s, e, k);
            out.append(item);
            out.push_back(kTab);
        } else if (breakHere && n >= 2 && k == s) {
            out.append(item);
            out.push_back(kTab);
        } else if (k == e) {
            out.append(item);
            if (!BeginsWithCr(pinyinItem(s))) out.append(kCrLf);
            for (std::int64_t j = s; j <= k; ++j) {
                out.append(hanziItem(j));
                out.push_back(kTab);
            }
            out.append(kCrLf);
            ++lineNumber;
        } else if (breakHere && s < k) {
            closeEarly(s, e, k);
            out.append(item);
            out.push_back(kTab);
        } else {
            out.append(item);
            out.push_back(kTab);
        }
        yieldPoint.Step(item.size() + 1);
    }

    const std::u16string_view tail = pinyin[static_cast<std::size_t>(L)];
    out.append(tail);
    const std::int64_t s = startOf();
    if (!BeginsWithCr(pinyinItem(s))) out.append(kCrLf);
    for (std::int64_t j = s; j <= L - 1; ++j) {
        out.append(hanziItem(j));
        out.push_back(kTab);
    }
    out.append(tail);
    return out;
}

std::u16string ConvertText(const MarkingPasses& passes, const ConversionOptions& options,
                           std::u16string_view workText, const YieldFn& yield) {
    const std::u16string_view sourceText = workText;
    std::u16string converted;
    if (options.ToneStyle == kTonePlain) {
        converted = passes.ConvertCharsPY(passes.ConvertWordsPY(workText, yield), yield);
    } else {
        converted = passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(workText, yield), yield);
    }
    if (options.DisplayMode == kDisplayPinyin)
        return LayoutPinyinOnly(converted, options.ItemsPerLine, yield);
    const std::u16string marked = passes.MarkHanzi(sourceText, yield);
    return LayoutPinyinHanzi(converted, marked, options.ItemsPerLine, yield);
}

}  // namespace quillet
