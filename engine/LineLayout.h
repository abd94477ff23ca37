#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextWriter.h"
#include "engine/Yield.h"

namespace quillet {

// The two layouts, in lines of itemsPerLine items: `converted` is the text after the word and
// single-character passes, `marked` the source after the hanzi-marking pass; every
// kSyllableMark in them is a mark (SyllableMark.h).
std::u16string LayoutPinyinOnly(std::u16string_view converted, std::int32_t itemsPerLine,
                                const YieldFn& yield = {});
std::u16string LayoutPinyinHanzi(std::u16string_view converted, std::u16string_view marked,
                                 std::int32_t itemsPerLine, const YieldFn& yield = {});

// One layout fed its converted (and marked) text in pieces: the pieces are appended to
// Converted() and Marked(), Lay writes every item that is complete so far, Finish the rest.
// The output equals the layout of the whole text; it keeps the line number, the shift of
// later lines, the item index, the part of the converted text after the last complete item
// and the hanzi of the current layout line that are not yet written.
//
// With `markedChars` (MarkingPasses::MarkedChars), Marked() takes the source itself and the
// hanzi items are read off it: the marked text would be the source with kSyllableMark after
// each of those characters.
//
// A kSyllableMark of the source is text: it is not fed through Converted() and Marked() but
// with AddSourceMark, which notes where it stands.
class LineLayout {
  public:
    LineLayout(bool withHanzi, std::int32_t itemsPerLine,
               const std::uint8_t* markedChars = nullptr);

    TextStore& Converted() { return converted_; }
    TextStore& Marked() { return marked_; }
    // Appends a kSyllableMark that the source holds, as text, to the converted text and, with
    // hanzi, to the marked text.
    void AddSourceMark();

    // Lets the layout hand on its output partway through a long hanzi line: `drain` takes what
    // the writer holds (TextWriter::Drain), which the layout then keeps to about `pieceUnits`.
    void SetDrain(std::function<void()> drain, std::size_t pieceUnits) {
        drain_ = std::move(drain);
        pieceUnits_ = std::max<std::size_t>(pieceUnits, 1);
    }

    void Lay(TextWriter& out, YieldPoint& yield) { Lay(out, yield, false); }
    // Lays out what is left; the layout must not be fed afterwards.
    void Finish(TextWriter& out, YieldPoint& yield);

  private:
    void Lay(TextWriter& out, YieldPoint& yield, bool last);
    void LayPinyinOnly(TextWriter& out, YieldPoint& yield);
    void LayPinyinHanzi(TextWriter& out, YieldPoint& yield, bool last);
    // Writes the next `count` hanzi items, each followed by a TAB, and makes room for `after`
    // more characters; false, leaving the items unread, when the marked text does not hold
    // them all yet. With `last`, items past the end are empty.
    bool PutHanzi(TextWriter& out, std::int64_t count, bool last, std::size_t after);
    // PutHanzi for a hanzi line longer than a piece: checks that the items are all in, then
    // writes them, handing on the output each time it holds a piece.
    bool PutHanziInPieces(TextWriter& out, std::int64_t count, bool last, std::size_t after);
    void Compact();

    bool withHanzi_;
    const std::uint8_t* markedChars_;  // bit 0 set for a marked character
    std::int64_t n_;
    TextStore converted_, marked_;
    // Where converted_ and marked_ hold a kSyllableMark of the source, in order.
    std::vector<std::size_t> sourceMarks_, markedSourceMarks_;
    std::size_t convertedPos_ = 0;  // converted_ before this is laid out
    std::size_t markedPos_ = 0;     // marked_ before this is written
    bool markedDone_ = false;       // the last hanzi item is written
    std::function<void()> drain_;
    std::size_t pieceUnits_ = 0;

    std::int64_t k_ = 0;       // pinyin with hanzi: index of the next pinyin item
    std::int64_t column_ = 0;  // pinyin only: k mod n, kept as a counter
    // Pinyin with hanzi: the current layout line starts at item s_ = (lineNumber_ - 1) * n +
    // lineShift_; whether item s_ begins with CR, once item s_ is read.
    std::int64_t lineNumber_ = 1;
    std::int64_t lineShift_ = 0;
    std::int64_t s_ = 0;
    bool lineStartsWithCr_ = false;
};

}  // namespace quillet
