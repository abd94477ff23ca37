#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

// The text of the result box: one string with CR LF line breaks, an index of every 64th line
// start, and the edits made to it, for undo and redo. Finding a line, or the line of an
// offset, walks at most 64 lines on from an index entry, so it costs the same in a short text
// and a long one; an edit that adds or removes line breaks indexes the lines from its own on
// afresh.
//
// Offsets count the UTF-16 units of the text, where a line break is two; box positions count
// a line break as one, as the window's boxes do. Only QtCore's string: the text is shared, not
// copied, with whoever reads it on another thread (a save in the background).
class IndexedText {
  public:
    static constexpr qsizetype kMarkSpacing = 64;  // lines between two entries of the index

    struct Line {
        qsizetype start = 0;  // offset of its first character
        qsizetype end = 0;    // offset of its CR (or of the text's end)
    };
    // The offsets [start, end) of a piece of the text.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    IndexedText() = default;
    // CR LF, LF and a lone CR each become one CR LF. Takes time in proportion to the length,
    // on any thread; moving the result is cheap.
    explicit IndexedText(QString text);

    const QString& Text() const { return text_; }
    qsizetype Size() const { return text_.size(); }
    qsizetype LineCount() const { return lineCount_; }

    // Line `line`, clamped to the lines there are.
    Line LineAt(qsizetype line) const;
    // The line that holds `offset` (the end of a line belongs to it).
    qsizetype LineOfOffset(qsizetype offset) const;
    qsizetype BoxPosition(qsizetype offset) const;
    // The offset of box position `position`, clamped to the text.
    qsizetype OffsetOfBoxPosition(qsizetype position) const;

    // Replaces the `removed` units at `offset` with `inserted`, its line breaks made CR LF,
    // and records the edit for Undo; what Redo could do is forgotten. Returns the offset just
    // after the inserted text.
    qsizetype Replace(qsizetype offset, qsizetype removed, const QString& inserted);
    // Takes back the last edit and returns where the text it had removed stands again;
    // nothing when there is no edit to take back. Undo keeps the newest edits up to 16 million
    // characters removed and inserted.
    std::optional<Span> Undo();
    // Makes the last edit taken back again and returns where its inserted text stands.
    std::optional<Span> Redo();

    // Names the text as it is now: every edit gives a name no text has had before, and Undo
    // and Redo give back the name the text had then, so equal names mean equal texts.
    std::uint64_t State() const { return state_; }

  private:
    struct Edit {
        qsizetype offset;
        QString removed;
        QString inserted;
        std::uint64_t before = 0, after = 0;  // State() before and after the edit
    };
    // `inserted` has CR LF line breaks only.
    void Splice(qsizetype offset, qsizetype removed, const QString& inserted);

    QString text_;
    std::vector<qsizetype> marks_{0};  // start of line 0, 64, 128, ...
    qsizetype lineCount_ = 1;

    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    qsizetype undoChars_ = 0;
    std::uint64_t state_ = NewState();
    static std::uint64_t NewState();
};

}  // namespace quillet
