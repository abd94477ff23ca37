#include "engine/LineLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/TextWriter.h"

namespace quillet {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";
constexpr char16_t kTab = u'\t';

// The position of the next '@' at or after i, or n. Looks at four code units at a time.
std::size_t NextAt(const char16_t* data, std::size_t i, std::size_t n) {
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

// Walks the items of a text split at a separator ("@$" or " @$"), left to right, keeping
// empty items: m separators give m + 1 items. Both separators end in "@$" and cannot
// overlap themselves, so every "@$" with the right prefix is one.
class ItemCursor {
  public:
    ItemCursor(std::u16string_view text, std::u16string_view sep) : text_(text), sep_(sep) {}

    // Takes the next item that a separator follows; false when only the last item is left.
    bool NextSeparated(std::u16string_view& item) {
        const std::size_t at = sep_.size() - 2;  // where '@' sits in the separator
        const char16_t* data = text_.data();
        const std::size_t n = text_.size();
        for (std::size_t i = NextAt(data, pos_ + at, n); i + 1 < n; i = NextAt(data, i + 1, n)) {
            if (data[i + 1] != u'$' || (at == 1 && data[i - 1] != sep_[0])) continue;
            item = text_.substr(pos_, i - at - pos_);
            pos_ = i + 2;
            return true;
        }
        return false;
    }
    // Takes the next item whatever follows it; past the last item, gives empty items.
    std::u16string_view Next() {
        std::u16string_view item;
        if (done_) return item;
        if (NextSeparated(item)) return item;
        done_ = true;
        return text_.substr(pos_);
    }
    std::u16string_view Rest() const { return done_ ? std::u16string_view() : text_.substr(pos_); }

  private:
    std::u16string_view text_;
    std::u16string_view sep_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

bool BeginsWithCr(std::u16string_view item) { return !item.empty() && item.front() == u'\r'; }

}  // namespace

// Pinyin only: the converted text split at every "@$" (each syllable keeps the space before
// its marker), a line break after every n-th item counted from the start of the text. A
// negative n never completes a line.
std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t itemsPerLine,
                                const YieldFn& yield) {
    YieldPoint yieldPoint(yield);
    const std::int64_t n = itemsPerLine;
    TextWriter out(2 * converted.size() + 2);
    ItemCursor items(converted, u"@$");
    std::int64_t column = 0;  // k mod n, kept as a counter
    std::u16string_view item;
    while (items.NextSeparated(item)) {
        out.Put(item);
        if (column == n - 1) out.Put(kCrLf);
        if (++column == n) column = 0;
        yieldPoint.Step(item.size() + 2);
    }
    out.Put(items.Rest());
    return out.CopyText();
}

// Pinyin with hanzi. Item k of the converted text (split at " @$") and item k of the marked
// source (split at "@$") belong to the same hanzi and carry the same text around it. A
// layout line covers items s .. e with s = (line - 1) * n + shift and e = s + n - 1; a line
// break of the source inside a line closes the line early and moves later lines by `shift`.
// Each pinyin item is written as it is read; the hanzi items of a line are read when the
// line is closed, always continuing where the previous hanzi line stopped.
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
    const std::int64_t n = itemsPerLine;
    // Every character of both texts, the tail twice, and per item (one per separator, plus
    // the last) a TAB and at most two CR LF pairs.
    TextWriter out(2 * converted.size() + marked.size() +
                   5 * (converted.size() / 3 + marked.size() / 2 + 2) + 8);
    ItemCursor pinyin(converted, u" @$");
    // A source that holds marker characters of its own can leave fewer hanzi items than
    // pinyin items; those beyond the end are written as empty items.
    ItemCursor hanzi(marked, u"@$");
    auto putHanzi = [&](std::int64_t count) {
        for (; count > 0; --count) {
            out.Put(hanzi.Next());
            out.Put(kTab);
        }
    };

    std::int64_t lineNumber = 1;
    std::int64_t lineShift = 0;
    std::int64_t s = 0;             // first item of the current line
    bool lineStartsWithCr = false;  // whether item s begins with CR, once item s is read
    auto moveStart = [&] { s = (lineNumber - 1) * n + lineShift; };

    std::u16string_view item;
    std::int64_t k = 0;
    for (; pinyin.NextSeparated(item); ++k) {
        const bool breakHere = BeginsWithCr(item);
        if (k == s) lineStartsWithCr = breakHere;
        const std::int64_t e = s + n - 1;
        // Closes the line early before item k: the hanzi of items s .. k-1, not beyond e.
        auto closeEarly = [&] {
            if (!lineStartsWithCr) out.Put(kCrLf);
            const std::int64_t last = std::min(k - 1, e);
            if (last >= s) {
                putHanzi(last - s + 1);
                lineShift += last - s + 1;
                moveStart();
                lineStartsWithCr = breakHere;  // the new line starts at item k
            }
        };
        if (breakHere && n >= 2 && k == e) {
            closeEarly();
            out.Put(item);
            out.Put(kTab);
        } else if (breakHere && n >= 2 && k == s) {
            out.Put(item);
            out.Put(kTab);
        } else if (k == e) {
            out.Put(item);
            if (!lineStartsWithCr) out.Put(kCrLf);
            putHanzi(k - s + 1);
            out.Put(kCrLf);
            ++lineNumber;
            moveStart();
        } else if (breakHere && s < k) {
            closeEarly();
            out.Put(item);
            out.Put(kTab);
        } else {
            out.Put(item);
            out.Put(kTab);
        }
        yieldPoint.Step(item.size() + 3);
    }

    // Closing step; k is now L, the index of the text after the last syllable.
    const std::u16string_view tail = pinyin.Rest();
    out.Put(tail);
    if (k == s) lineStartsWithCr = BeginsWithCr(tail);
    if (!lineStartsWithCr) out.Put(kCrLf);
    putHanzi(k - s);
    out.Put(tail);
    return out.CopyText();
}

}  // namespace quillet
