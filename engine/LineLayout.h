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

// How LineLayout lays out. PinyinOnly and PinyinHanzi: lines of n items counted through the
// whole text (LayoutPinyinOnly, LayoutPinyinHanzi). The two by-line layouts lay out each line of
// the source by itself:
//  - A line (ended by CR LF, CR or LF) is cut into items: each hanzi with its syllable is one;
//    a run of other characters (Latin words, numbers, characters no table lists) is one;
//    white space separates items and is not written; punctuation and symbols (Unicode
//    categories P and S) join the item before them on the line, except opening brackets and
//    quotes (Ps, Pi), which join the item after them. Precisely, going along the line, a
//    character joins the line's last item when
//      * it is punctuation or a symbol other than an opening one (else it starts the line's
//        first item);
//      * it is a hanzi or an opening one, and that item holds only opening ones;
//      * it is any other character, and that item holds only opening ones, or holds no hanzi
//        and no white space came between its last character and this one;
//    and otherwise starts an item.
//  - The items go in rows of at most n (n < 0: one row), separated by TAB, the count starting
//    again at each line. In the pinyin row a hanzi item has its syllable in place of the
//    hanzi; other items are written as they are. PinyinHanziLines follows each pinyin row with
//    the row of the same items with their hanzi.
//  - Rows end with CR LF, and so does each line of the source but the last: an empty line
//    stays one empty line, and the text ends as the source ends.
enum class LayoutKind : std::uint8_t { PinyinOnly, PinyinHanzi, PinyinLines, PinyinHanziLines };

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
    // The marked text (Marked()) is fed for every kind but PinyinOnly.
    LineLayout(LayoutKind kind, std::int32_t itemsPerLine,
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

    // The by-line layouts: pairs the items of the converted and the marked text and writes
    // them, and the other text in which no hanzi is left to come.
    void LayByLine(TextWriter& out, YieldPoint& yield, bool last);
    // Writes other text of the source, character by character.
    void PutOtherText(TextWriter& out, std::u16string_view text);
    // Starts an item with its pinyin and its hanzi, closing the row first when it is full.
    void StartItem(TextWriter& out);
    void PutInItem(TextWriter& out, std::u16string_view pinyin, std::u16string_view hanzi);
    // Ends the current row with CR LF, and writes its hanzi row after it (with hanzi).
    void CloseRow(TextWriter& out);
    void PutHanziRow(TextWriter& out);

    bool withHanzi_;
    bool byLine_;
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

    // The by-line layouts. What the line's last item holds so far.
    enum class Item : std::uint8_t { None, Opening, Other, Hanzi };
    // None: the line has no item yet; Opening: only opening punctuation; Hanzi: a hanzi.
    Item item_ = Item::None;
    std::int64_t itemsInRow_ = 0;  // in the row being written
    bool closed_ = false;          // white space came after the last character of the item
    bool afterCr_ = false;         // the last character was CR: an LF is part of its break
    TextStore hanziRow_;           // the hanzi row of the row being written
};

}  // namespace quillet
