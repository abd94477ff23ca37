#include "engine/LineLayout.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/TextWriter.h"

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
        // An upper bound of the count costs only address space to reserve.
        starts_.reserve(text.size() / sep.size() + 2);
        starts_.push_back(0);
        // Both separators ("@$" and " @$") end in "@$" and cannot overlap themselves, so
        // every "@$" with the right prefix is one, found by looking for '@' alone.
        const std::size_t at = sep.size() - 2;  // where '@' sits in the separator
        const char16_t* data = text.data();
        const std::size_t n = text.size();
        for (std::size_t i = NextAt(data, at, n); i + 1 < n; i = NextAt(data, i + 1, n)) {
            if (data[i + 1] != u'$') continue;
            if (at == 1 && data[i - 1] != sep[0]) continue;
            starts_.push_back(static_cast<std::uint32_t>(i + 2));
            ++i;
        }
    }
    std::size_t size() const { return starts_.size(); }
    std::u16string_view operator[](std::size_t k) const {
        const std::size_t begin = starts_[k];
        const std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] - sepSize_ : text_.size();
        return text_.substr(begin, end - begin);
    }

  private:
    // The position of the next '@' at or after i, or n. Looks at four code units at a time.
    static std::size_t NextAt(const char16_t* data, std::size_t i, std::size_t n) {
        constexpr std::uint64_t kAt = 0x0040004000400040ull;
        constexpr std::uint64_t kLow = 0x0001000100010001ull;
        constexpr std::uint64_t kHigh = 0x8000800080008000ull;
        for (; i + 4 <= n; i += 4) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            const std::uint64_t x = word ^ kAt;  // a unit that is '@' becomes 0
            if (((x - kLow) & ~x & kHigh) != 0) break;
        }
        for (; i < n; ++i)
            if (data[i] == u'@') return i;
        return n;
    }

    std::u16string_view text_;
    std::size_t sepSize_;
    std::vector<std::uint32_t> starts_;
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
    TextWriter out(converted.size() + 2 * items.size());
    std::int64_t column = 0;  // k mod n, kept as a counter
    for (std::size_t k = 0; k < last; ++k) {
        out.Put(items[k]);
        // The remainder takes the sign of k, which is never negative; a negative n never
        // completes a line.
        if (column == n - 1) out.Put(kCrLf);
        if (++column == n) column = 0;
        yieldPoint.Step(items[k].size() + 1);
    }
    out.Put(items[last]);
    return out.Take();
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
    // Every item, its TAB and at most two CR LF pairs per item, with room for the tail twice.
    TextWriter out(2 * converted.size() + marked.size() + 5 * (pinyin.size() + hanzi.size()) + 4);

    auto startOf = [&] { return (lineNumber - 1) * n + lineShift; };
    auto pinyinItem = [&](std::int64_t j) {
        return j >= 0 && j <= L ? pinyin[static_cast<std::size_t>(j)] : std::u16string_view();
    };
    // Closes a layout line early before item k: the hanzi of items s .. k-1 (not beyond e).
    auto closeEarly = [&](std::int64_t s, std::int64_t e, std::int64_t k) {
        if (!BeginsWithCr(pinyinItem(s))) out.Put(kCrLf);
        for (std::int64_t j = s; j <= k - 1 && j <= e; ++j) {
            out.Put(hanziItem(j));
            out.Put(kTab);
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
            out.Put(item);
            out.Put(kTab);
        } else if (breakHere && n >= 2 && k == s) {
            out.Put(item);
            out.Put(kTab);
        } else if (k == e) {
            out.Put(item);
            if (!BeginsWithCr(pinyinItem(s))) out.Put(kCrLf);
            for (std::int64_t j = s; j <= k; ++j) {
                out.Put(hanziItem(j));
                out.Put(kTab);
            }
            out.Put(kCrLf);
            ++lineNumber;
        } else if (breakHere && s < k) {
            closeEarly(s, e, k);
            out.Put(item);
            out.Put(kTab);
        } else {
            out.Put(item);
            out.Put(kTab);
        }
        yieldPoint.Step(item.size() + 1);
    }

    const std::u16string_view tail = pinyin[static_cast<std::size_t>(L)];
    out.Put(tail);
    const std::int64_t s = startOf();
    if (!BeginsWithCr(pinyinItem(s))) out.Put(kCrLf);
    for (std::int64_t j = s; j <= L - 1; ++j) {
        out.Put(hanziItem(j));
        out.Put(kTab);
    }
    out.Put(tail);
    return out.Take();
}

std::u16string ConvertText(const MarkingPasses& passes, const ConversionOptions& options,
                           std::u16string_view workText, const YieldFn& yield) {
    if (workText.size() > kMaxTextLength)
        throw std::length_error("the text is too long to convert at once (more than " +
                                std::to_string(kMaxTextLength / 1000000) + " million characters)");
    const bool toned = options.ToneStyle != kTonePlain;
    TextBuffer converted;
    {
        const TextBuffer words = passes.WordPass(toned).Run(workText, yield);
        converted = passes.CharPass(toned).Run(words.view(), yield);
    }
    if (options.DisplayMode == kDisplayPinyin)
        return LayoutPinyinOnly(converted.view(), options.ItemsPerLine, yield);
    const TextBuffer marked = passes.MarkPass().Run(workText, yield);
    return LayoutPinyinHanzi(converted.view(), marked.view(), options.ItemsPerLine, yield);
}

}  // namespace quillet
