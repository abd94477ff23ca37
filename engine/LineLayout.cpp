#include "engine/LineLayout.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/MarkingPasses.h"
#include "engine/SyllableMark.h"
#include "engine/TextWriter.h"

namespace quillet {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";
constexpr char16_t kTab = u'\t';

// Walks the items of a text split at kSyllableMark or, when kSpaced, at " " + kSyllableMark,
// left to right, keeping empty items: m separators give m + 1 items. A kSyllableMark that the
// source holds itself (`sourceMarks`: its offsets, counted from `base` units before the text,
// in order) is text. Neither separator can overlap itself.
template <bool kSpaced>
class ItemCursor {
  public:
    ItemCursor(std::u16string_view text, const std::vector<std::size_t>& sourceMarks,
               std::size_t base)
        : data_(text.data()), n_(text.size()), sourceMarks_(sourceMarks), base_(base) {}

    // Takes the next item that a separator follows; false when only the last item is left.
    bool NextSeparated(std::u16string_view& item) {
        constexpr std::size_t at = kSpaced ? 1 : 0;  // where the mark sits in the separator
        const char16_t* data = data_;
        const std::size_t n = n_;
        for (std::size_t i = FindMark(data, pos_ + at, n); i < n; i = FindMark(data, i + 1, n)) {
            if (!IsSeparator(i)) continue;
            item = std::u16string_view(data + pos_, i - at - pos_);
            pos_ = i + 1;
            return true;
        }
        return false;
    }
    std::u16string_view Rest() const { return {data_ + pos_, n_ - pos_}; }
    // Copies up to `count` items, each followed by a TAB, to `to`, stopping before an item
    // that begins with CR or that no separator follows yet; returns how many it copied and
    // moves `to` past them. Text up to `readable` can be read.
    std::int64_t CopyPlainItems(std::int64_t count, char16_t*& to, const char16_t* readable) {
        constexpr std::size_t at = kSpaced ? 1 : 0;
        const char16_t* data = data_;
        const std::size_t n = n_;
        std::size_t pos = pos_;
        char16_t* out = to;
        std::int64_t copied = 0;
#if defined(__SSE2__)
        const __m128i marks = _mm_set1_epi16(static_cast<short>(kSyllableMark));
#endif
        for (; copied < count && pos < n && data[pos] != u'\r'; ++copied) {
#if defined(__SSE2__)
            // Most items and their separator fit in eight units: one load finds the separator
            // and, stored whole, copies the item (the TAB then overwrites what follows it).
            if (data + pos + 8 <= readable) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
                const unsigned found =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, marks))) &
                    ~((1u << (2 * at)) - 1);
                if (found != 0) {
                    const std::size_t i = pos + static_cast<std::size_t>(__builtin_ctz(found)) / 2;
                    if (i < n && IsSeparator(i)) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
                        out += i - at - pos;
                        *out++ = kTab;
                        pos = i + 1;
                        continue;
                    }
                }
            }
#endif
            std::size_t i = FindMark(data, pos + at, n);
            while (i < n && !IsSeparator(i)) i = FindMark(data, i + 1, n);
            if (i >= n) break;
            out = TextWriter::Copy(out, std::u16string_view(data + pos, i - at - pos), readable);
            *out++ = kTab;
            pos = i + 1;
        }
        to = out;
        pos_ = pos;
        return copied;
    }
    // Where the items not yet taken begin.
    std::size_t Pos() const { return pos_; }
    void SetPos(std::size_t pos) { pos_ = pos; }

  private:
    // Whether the kSyllableMark at i (past the item's start when kSpaced) ends an item.
    bool IsSeparator(std::size_t i) const {
        if (kSpaced && data_[i - 1] != u' ') return false;
        return sourceMarks_.empty() ||
               !std::binary_search(sourceMarks_.begin(), sourceMarks_.end(), base_ + i);
    }

    const char16_t* data_;
    std::size_t n_;
    std::size_t pos_ = 0;
    const std::vector<std::size_t>& sourceMarks_;
    std::size_t base_;
};

bool BeginsWithCr(std::u16string_view item) { return !item.empty() && item.front() == u'\r'; }

}  // namespace

LineLayout::LineLayout(LayoutKind kind, std::int32_t itemsPerLine, const std::uint8_t* markedChars)
    : withHanzi_(kind == LayoutKind::PinyinHanzi || kind == LayoutKind::PinyinHanziLines),
      byLine_(kind == LayoutKind::PinyinLines || kind == LayoutKind::PinyinHanziLines),
      markedChars_(markedChars),
      n_(itemsPerLine) {}

void LineLayout::Lay(TextWriter& out, YieldPoint& yield, bool last) {
    if (byLine_)
        LayByLine(out, yield, last);
    else if (withHanzi_)
        LayPinyinHanzi(out, yield, last);
    else
        LayPinyinOnly(out, yield);
    Compact();
}

void LineLayout::Finish(TextWriter& out, YieldPoint& yield) {
    Lay(out, yield, true);
    if (byLine_) return;
    const std::u16string_view tail = converted_.view().substr(convertedPos_);
    out.Reserve(tail.size() + 2);
    out.Put(tail);
    if (withHanzi_) {
        // The closing step; k_ is now the index of the text after the last syllable.
        if (k_ == s_) lineStartsWithCr_ = BeginsWithCr(tail);
        if (!lineStartsWithCr_) out.Put(kCrLf);
        PutHanzi(out, k_ - s_, true, tail.size());
        out.Put(tail);
    }
    convertedPos_ = converted_.size();
    Compact();
}

void LineLayout::AddSourceMark() {
    sourceMarks_.push_back(converted_.size());
    converted_.append(std::u16string_view(&kSyllableMark, 1));
    if (!withHanzi_ && !byLine_) return;
    if (!markedChars_) markedSourceMarks_.push_back(marked_.size());
    marked_.append(std::u16string_view(&kSyllableMark, 1));
}

void LineLayout::Compact() {
    auto compact = [](TextStore& text, std::size_t& pos, std::vector<std::size_t>& marks) {
        if (pos > 0 && 2 * pos >= text.size()) {
            text.EraseFront(pos);
            std::erase_if(marks, [pos](std::size_t at) { return at < pos; });
            for (std::size_t& at : marks) at -= pos;
            pos = 0;
        }
    };
    compact(converted_, convertedPos_, sourceMarks_);
    compact(marked_, markedPos_, markedSourceMarks_);
}

// Pinyin only: the converted text split at every kSyllableMark (each syllable keeps the space
// before its mark), a line break after every n-th item counted from the start of the text. A
// negative n never completes a line.
void LineLayout::LayPinyinOnly(TextWriter& out, YieldPoint& yield) {
    const std::u16string_view text = converted_.view().substr(convertedPos_);
    out.Reserve(2 * text.size() + 2);
    const char16_t* readable = converted_.ReadableEnd();
    ItemCursor<false> items(text, sourceMarks_, convertedPos_);
    std::u16string_view item;
    char16_t* to = out.At();
    const std::int64_t n = n_;
    std::int64_t column = column_;
    while (items.NextSeparated(item)) {
        to = TextWriter::Copy(to, item, readable);
        if (column == n - 1) {
            *to++ = u'\r';
            *to++ = u'\n';
        }
        if (++column == n) column = 0;
        yield.Step(item.size() + 2);
    }
    out.MoveTo(to);
    column_ = column;
    convertedPos_ += items.Pos();
}

bool LineLayout::PutHanzi(TextWriter& out, std::int64_t count, bool last, std::size_t after) {
    const std::u16string_view marked = marked_.view().substr(markedPos_);
    if (drain_ && marked.size() > pieceUnits_) return PutHanziInPieces(out, count, last, after);
    const char16_t* readable = marked_.ReadableEnd();
    // Every item, a TAB after each, and what follows; the items hold at most what is left of
    // the marked text.
    out.Reserve(marked.size() + static_cast<std::size_t>(count) + after);
    if (markedChars_) {
        // The marked text read off the source: the source with kSyllableMark after each marked
        // character, so an item ends with a marked character.
        const std::uint8_t* marks = markedChars_;
        const char16_t* data = marked.data();
        const std::size_t n = marked.size();
        std::size_t pos = 0;
        char16_t* to = out.At();
        bool done = markedDone_;
        for (; count > 0; --count) {
            if (done) {
                *to++ = kTab;
                continue;
            }
            // Most items: one marked character.
            for (; count > 0 && pos < n && (marks[data[pos]] & 1u); --count) {
                to[0] = data[pos++];
                to[1] = kTab;
                to += 2;
            }
            if (count == 0) break;
            std::size_t end = pos;  // the item is data[pos, end)
            while (end < n && !MarkingPasses::EndsMarked(marks, data, end)) ++end;
            if (end < n) {
                ++end;
            } else {
                if (!last) return false;  // the item may go on in the next piece
                done = true;
            }
            to = TextWriter::Copy(to, std::u16string_view(data + pos, end - pos), readable);
            *to++ = kTab;
            pos = end;
        }
        out.MoveTo(to);
        markedDone_ = done;
        markedPos_ += pos;
        return true;
    }
    ItemCursor<false> items(marked, markedSourceMarks_, markedPos_);
    std::u16string_view item;
    for (; count > 0; --count) {
        if (markedDone_) {
            out.Put(kTab);
        } else if (items.NextSeparated(item)) {
            out.Put(item, readable, kTab);
        } else if (last) {
            // Word readings with more syllables than their words have hanzi can leave fewer
            // hanzi items than pinyin items; those beyond the end are written as empty items.
            out.Put(items.Rest());
            out.Put(kTab);
            markedDone_ = true;
        } else {
            return false;
        }
    }
    markedPos_ = markedDone_ ? marked_.size() : markedPos_ + items.Pos();
    return true;
}

bool LineLayout::PutHanziInPieces(TextWriter& out, std::int64_t count, bool last,
                                  std::size_t after) {
    const std::u16string_view marked = marked_.view().substr(markedPos_);
    const std::uint8_t* marks = markedChars_;
    // Nothing is handed on before every item is known to be in: the caller takes back what it
    // wrote when they are not.
    if (!last && !markedDone_) {
        std::int64_t found = 0;
        if (marks) {
            for (std::size_t i = 0; i < marked.size() && found < count; ++i)
                if (MarkingPasses::EndsMarked(marks, marked.data(), i)) ++found;
        } else {
            ItemCursor<false> probe(marked, markedSourceMarks_, markedPos_);
            std::u16string_view item;
            while (found < count && probe.NextSeparated(item)) ++found;
        }
        if (found < count) return false;
    }
    auto drainIfFull = [&] {
        if (out.size() >= pieceUnits_) out.Drain(drain_);
    };
    auto put = [&](std::u16string_view s) {
        while (!s.empty()) {
            const std::size_t take = std::min(s.size(), pieceUnits_);
            out.Reserve(take);
            out.Put(s.substr(0, take));
            s.remove_prefix(take);
            drainIfFull();
        }
    };
    ItemCursor<false> items(marked, markedSourceMarks_, markedPos_);
    std::size_t pos = 0;  // where the next item begins
    // The next item ends at `end` and the one after it begins at `next`; false when no item
    // end follows.
    auto nextItem = [&](std::size_t& end, std::size_t& next) {
        if (marks) {
            end = pos;
            while (end < marked.size() && !MarkingPasses::EndsMarked(marks, marked.data(), end))
                ++end;
            if (end == marked.size()) return false;
            next = ++end;
            return true;
        }
        std::u16string_view item;
        if (!items.NextSeparated(item)) return false;
        end = static_cast<std::size_t>(item.data() - marked.data()) + item.size();
        next = items.Pos();
        return true;
    };
    for (; count > 0; --count) {
        if (!markedDone_) {
            std::size_t end = 0, next = 0;
            if (nextItem(end, next)) {
                put(marked.substr(pos, end - pos));
                pos = next;
            } else {
                // Only with `last`: the rest is the last item, and those beyond are empty.
                put(marked.substr(pos));
                markedDone_ = true;
            }
        }
        out.Reserve(1);
        out.Put(kTab);
        drainIfFull();
    }
    markedPos_ = markedDone_ ? marked_.size() : markedPos_ + pos;
    out.Reserve(after);
    return true;
}

// Pinyin with hanzi. Item k of the converted text (split at " " + kSyllableMark) and item k of
// the marked source (split at kSyllableMark) belong to the same hanzi and carry the same text
// around it. A layout line covers items s .. e with s = (line - 1) * n + shift and e = s + n - 1; a
// line break of the source inside a line closes the line early and moves later lines by `shift`.
// Each pinyin item is written as it is read; the hanzi items of a line are read when the
// line is closed, always continuing where the previous hanzi line stopped. An item whose
// hanzi are not all in the marked text yet waits for the next piece.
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
void LineLayout::LayPinyinHanzi(TextWriter& out, YieldPoint& yield, bool last) {
    const std::u16string_view text = converted_.view().substr(convertedPos_);
    const char16_t* readable = converted_.ReadableEnd();
    ItemCursor<true> pinyin(text, sourceMarks_, convertedPos_);
    std::u16string_view item;
    std::size_t laid = 0;  // the text before this is laid out
    const std::int64_t n = n_;
    // The line state, kept in locals while the items go by.
    std::int64_t k = k_;
    std::int64_t s = s_;
    bool startsWithCr = lineStartsWithCr_;
    // A pinyin item takes at most twice its length with its separator: itself, a TAB or CR LF,
    // and CR LF before the hanzi. The hanzi make room of their own, after which the room for
    // the rest is made again.
    out.Reserve(2 * text.size());
    char16_t* to = out.At();
    auto putHanzi = [&](std::int64_t count, std::size_t after) {
        out.MoveTo(to);
        const bool done = PutHanzi(out, count, last, after);
        out.Reserve(2 * (text.size() - pinyin.Pos()) + after);
        to = out.At();
        return done;
    };
    auto putCrLf = [&] {
        *to++ = u'\r';
        *to++ = u'\n';
    };
    for (;;) {
        if (s <= k && k < s + n - 1) {
            // Most items: any but the last of a line, not beginning with a line break. (The
            // first item of a line then does not begin with one either.)
            const std::size_t from = pinyin.Pos();
            const std::int64_t copied = pinyin.CopyPlainItems(s + n - 1 - k, to, readable);
            if (k == s && copied > 0) startsWithCr = false;
            k += copied;
            laid = pinyin.Pos();
            yield.Step(laid - from + static_cast<std::size_t>(copied));
        }
        if (!pinyin.NextSeparated(item)) break;
        const std::int64_t e = s + n - 1;
        const bool breakHere = BeginsWithCr(item);
        if (!breakHere && k != s && k != e) {  // most items: inside a line
            to = TextWriter::Copy(to, item, readable);
            *to++ = kTab;
        } else {
            // What is written for item k is taken back when the hanzi it needs are not all in.
            const std::size_t written = out.OffsetOf(to);
            const bool startedWithCr = startsWithCr;
            if (k == s) startsWithCr = breakHere;
            if (breakHere && ((n >= 2 && k == e) || s < k)) {
                // A break closes the line early, before item k: the hanzi of items s .. k-1,
                // not beyond e.
                if (!startsWithCr) putCrLf();
                const std::int64_t count = std::min(k - 1, e) - s + 1;
                if (count > 0) {
                    if (!putHanzi(count, item.size() + 1)) {
                        to = out.At() - (out.size() - written);
                        startsWithCr = startedWithCr;
                        break;
                    }
                    lineShift_ += count;
                    s = (lineNumber_ - 1) * n + lineShift_;
                    startsWithCr = breakHere;  // the new line starts at item k
                }
                to = TextWriter::Copy(to, item, readable);
                *to++ = kTab;
            } else if (k == e) {
                to = TextWriter::Copy(to, item, readable);
                if (!startsWithCr) putCrLf();
                if (!putHanzi(k - s + 1, 2)) {
                    to = out.At() - (out.size() - written);
                    startsWithCr = startedWithCr;
                    break;
                }
                putCrLf();
                ++lineNumber_;
                s = (lineNumber_ - 1) * n + lineShift_;
            } else {
                to = TextWriter::Copy(to, item, readable);
                *to++ = kTab;
            }
        }
        ++k;
        laid = pinyin.Pos();
        yield.Step(item.size() + 3);
    }
    out.Truncate(out.OffsetOf(to));
    k_ = k;
    s_ = s;
    lineStartsWithCr_ = startsWithCr;
    convertedPos_ += laid;
}

// The by-line layouts. Item k of the converted text (split at " " + kSyllableMark) and item k
// of the marked text (split at kSyllableMark; with markedChars_, the source up to and
// including a marked character) belong to one hanzi, its last code point: the text before it
// is other text of the source, which the converted item holds too, before the syllable. So
// the items pair up as in the pinyin-with-hanzi layout; where one text has more items than the
// other, the rest pair with empty items. The other text after the last complete items is
// written as soon as both texts hold the same of it, so that a long stretch without hanzi is
// not held.
void LineLayout::LayByLine(TextWriter& out, YieldPoint& yield, bool last) {
    const std::u16string_view converted = converted_.view().substr(convertedPos_);
    const std::u16string_view marked = marked_.view().substr(markedPos_);
    const std::uint8_t* marks = markedChars_;
    ItemCursor<true> pinyinItems(converted, sourceMarks_, convertedPos_);
    ItemCursor<false> hanziItems(marked, markedSourceMarks_, markedPos_);
    std::size_t m = 0;         // the marked text before this is laid out
    bool eitherWaits = false;  // an item of one text waits for its pair in the other
    for (;;) {
        const std::size_t c = pinyinItems.Pos();
        std::u16string_view pinyin, hanziItem;
        const bool havePinyin = pinyinItems.NextSeparated(pinyin);
        bool haveHanzi = false;
        std::size_t mNext = m;
        if (marks) {
            std::size_t i = m;
            while (i < marked.size() && !MarkingPasses::EndsMarked(marks, marked.data(), i)) ++i;
            if (i < marked.size()) {
                haveHanzi = true;
                mNext = i + 1;
                hanziItem = marked.substr(m, mNext - m);
            }
        } else {
            haveHanzi = hanziItems.NextSeparated(hanziItem);
            mNext = hanziItems.Pos();
        }
        const bool hasHanzi = haveHanzi;
        if (!havePinyin || !haveHanzi) {
            if (!last || (!havePinyin && !haveHanzi)) {
                eitherWaits = havePinyin || haveHanzi;
                pinyinItems.SetPos(c);
                if (!marks) hanziItems.SetPos(m);
                break;
            }
            // One text has run out of items. More pinyin items: the rest of the marked text
            // is the other text before the first, and the others have none; more hanzi items:
            // they have no syllable.
            if (!haveHanzi) {
                hanziItem = marked.substr(m);
                mNext = marked.size();
            }
        }
        // The hanzi is the item's last code point; the other text before it comes first.
        std::size_t at = hanziItem.size();
        if (at > 0 && hasHanzi) {
            --at;
            if (at > 0 && U16_IS_TRAIL(hanziItem[at]) && U16_IS_LEAD(hanziItem[at - 1])) --at;
        }
        const std::u16string_view other = hanziItem.substr(0, at);
        PutOtherText(out, other);
        if (item_ != Item::Opening) StartItem(out);
        PutInItem(out, pinyin.substr(std::min(other.size(), pinyin.size())), hanziItem.substr(at));
        item_ = Item::Hanzi;
        closed_ = false;
        afterCr_ = false;
        m = mNext;
        yield.Step(pinyin.size() + hanziItem.size() + 2);
    }
    std::size_t c = pinyinItems.Pos();
    if (last) {
        // What follows the last items is other text.
        PutOtherText(out, marked.substr(m));
        if (withHanzi_ && itemsInRow_ > 0) {
            out.Reserve(2);
            out.Put(kCrLf);
            PutHanziRow(out);
        }
        c = converted.size();
        m = marked.size();
    } else if (!eitherWaits) {
        // The marked text after the last complete item can only be other text before a hanzi
        // to come, or after the last one, and the converted text holds it too: it is written
        // now, and as much is dropped from both (the pairing needs only the lengths). A lead
        // surrogate at the end waits for its trail.
        std::size_t same = std::min(converted.size() - c, marked.size() - m);
        if (same > 0 && m + same == marked.size() && U16_IS_LEAD(marked[m + same - 1])) --same;
        if (same > 0) {
            PutOtherText(out, marked.substr(m, same));
            c += same;
            m += same;
            yield.Step(same);
        }
    }
    convertedPos_ += c;
    markedPos_ += m;
}

void LineLayout::PutOtherText(TextWriter& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (c == u'\r' || (c == u'\n' && !afterCr_)) {
            // The line ends: its last row, then the line break.
            if (withHanzi_ && itemsInRow_ > 0) {
                out.Reserve(2);
                out.Put(kCrLf);
                PutHanziRow(out);
            }
            out.Reserve(2);
            out.Put(kCrLf);
            item_ = Item::None;
            itemsInRow_ = 0;
            afterCr_ = c == u'\r';
            continue;
        }
        const bool lfOfCrLf = c == u'\n';
        afterCr_ = false;
        if (lfOfCrLf) continue;
        // White space (the White_Space property): the separators and the controls TAB to CR
        // and NEL, by the general category, which costs less to look up.
        const std::uint32_t category = U_GET_GC_MASK(c);
        if ((category & U_GC_Z_MASK) || (c >= 0x09 && c <= 0x0D) || c == 0x85) {
            closed_ = true;
            continue;
        }
        if (category & (U_GC_PS_MASK | U_GC_PI_MASK)) {
            if (item_ != Item::Opening) StartItem(out);
            item_ = Item::Opening;
        } else if (category & (U_GC_P_MASK | U_GC_S_MASK)) {
            if (item_ == Item::None) StartItem(out);
            if (item_ != Item::Hanzi) item_ = Item::Other;
        } else {
            if (item_ != Item::Opening && (item_ != Item::Other || closed_)) StartItem(out);
            item_ = Item::Other;
        }
        closed_ = false;
        const std::u16string_view character = text.substr(at, i - at);
        PutInItem(out, character, character);
    }
}

void LineLayout::StartItem(TextWriter& out) {
    if (itemsInRow_ == n_) CloseRow(out);
    if (itemsInRow_ > 0) {
        out.Reserve(1);
        out.Put(kTab);
        if (withHanzi_) hanziRow_.append(std::u16string_view(&kTab, 1));
    }
    ++itemsInRow_;
    closed_ = false;
}

void LineLayout::PutInItem(TextWriter& out, std::u16string_view pinyin, std::u16string_view hanzi) {
    out.Reserve(pinyin.size());
    out.Put(pinyin);
    if (withHanzi_) hanziRow_.append(hanzi);
}

void LineLayout::CloseRow(TextWriter& out) {
    out.Reserve(2);
    out.Put(kCrLf);
    if (withHanzi_) {
        PutHanziRow(out);
        out.Reserve(2);
        out.Put(kCrLf);
    }
    itemsInRow_ = 0;
}

void LineLayout::PutHanziRow(TextWriter& out) {
    std::u16string_view row = hanziRow_.view();
    // A long row is handed on a piece at a time.
    while (drain_ && row.size() > pieceUnits_) {
        out.Reserve(pieceUnits_);
        out.Put(row.substr(0, pieceUnits_));
        row.remove_prefix(pieceUnits_);
        out.Drain(drain_);
    }
    out.Reserve(row.size());
    out.Put(row);
    hanziRow_.clear();
}

namespace {

std::u16string LayOutWhole(bool withHanzi, std::u16string_view converted,
                           std::u16string_view marked, std::int32_t itemsPerLine,
                           const YieldFn& yield) {
    YieldPoint yieldPoint(yield);
    LineLayout layout(withHanzi ? LayoutKind::PinyinHanzi : LayoutKind::PinyinOnly, itemsPerLine);
    layout.Converted().assign(converted);
    layout.Marked().assign(marked);
    TextStore result;
    {
        TextWriter out(result);
        layout.Finish(out, yieldPoint);
    }
    return std::u16string(result.view());
}

}  // namespace

std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t itemsPerLine,
                                const YieldFn& yield) {
    return LayOutWhole(false, converted, {}, itemsPerLine, yield);
}

std::u16string LayoutPinyinHanzi(std::u16string_view converted, std::u16string_view marked,
                                 std::int32_t itemsPerLine, const YieldFn& yield) {
    return LayOutWhole(true, converted, marked, itemsPerLine, yield);
}

}  // namespace quillet
