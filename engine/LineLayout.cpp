#include "engine/LineLayout.h"

#include <vector>

namespace quillet {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";
constexpr char16_t kTab = u'\t';

// The items of a text split at every occurrence of a separator, keeping empty items:
// m separators give m + 1 items. Only the item boundaries are stored.
class SplitItems {
  public:
    SplitItems(std::u16string_view text, std::u16string_view sep)
        : text_(text), sepSize_(sep.size()) {
        // The separators start with '@' or ' ', so an upper bound of the count is cheap
        // to reserve and costs only address space.
        starts_.reserve(text.size() / sep.size() + 2);
        starts_.push_back(0);
        const char16_t first = sep.front();
        const char16_t* data = text.data();
        const std::size_t n = text.size();
        for (std::size_t i = 0; i + sep.size() <= n; ++i) {
            if (data[i] == first && text.compare(i, sep.size(), sep) == 0) {
                starts_.push_back(i + sep.size());
                i += sep.size() - 1;
            }
        }
    }
    std::size_t size() const { return starts_.size(); }
    std::u16string_view operator[](std::size_t k) const {
        const std::size_t begin = starts_[k];
        const std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] - sepSize_ : text_.size();
        return text_.substr(begin, end - begin);
    }

  private:
    std::u16string_view text_;
    std::size_t sepSize_;
    std::vector<std::size_t> starts_;
};

bool BeginsWithCr(std::u16string_view item) { return !item.empty() && item.front() == u'\r'; }

}  // namespace

// Pinyin only: the converted text split at every "@$" (each syllable keeps the space before
// its marker), a line break after every n-th item counted from the start of the text.
std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t itemsPerLine,
                                const YieldFn& yield) {
    YieldPoint yieldPoint(yield);
    const SplitItems items(converted, u"@$");
    const std::int64_t n = itemsPerLine;
    const std::size_t last = items.size() - 1;
    std::u16string out;
    out.reserve(converted.size() + 2 * items.size());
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
    const SplitItems pinyin(converted, u" @$");
    const SplitItems hanzi(marked, u"@$");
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
    // Every item, its TAB and at most two CR LF pairs per item, with room for the tail twice.
    out.reserve(converted.size() + marked.size() + 5 * (pinyin.size() + hanzi.size()));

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
