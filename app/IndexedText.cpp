/*
 * Keeps the result box's text in CR LF form with a sparse index of line starts and an undo/redo
 * log. marks_[k] is the offset of line k*64; lookups jump to the nearest mark and walk on by
 * searching for LF. Replace, Undo and Redo all change the text through Splice, which keeps marks_
 * and lineCount_ in step. The CR LF rule lets a box position be found by subtracting the line
 * number.
 */
#include "app/IndexedText.h"

#include <QStringView>
#include <algorithm>
#include <atomic>

namespace quillet {

namespace {

// Undo keeps at most this many characters of removed and inserted text.
constexpr qsizetype kMaxUndoChars = 16'000'000;

// Lets ToCrLf hand back its argument without building a copy when every CR is followed by LF and
// no LF stands alone.
bool HasOnlyCrLfBreaks(QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 >= n || text[i + 1] != u'\n') return false;
            ++i;
        } else if (c == u'\n') {
            return false;
        }
    }
    return true;
}

// CR LF, LF and a lone CR each become one CR LF.
QString ToCrLf(QString text) {
    if (HasOnlyCrLfBreaks(text)) return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += QLatin1String("\r\n");
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::uint64_t IndexedText::NewState() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

IndexedText::IndexedText(QString text) : text_(ToCrLf(std::move(text))) {
    const QStringView view(text_);
    marks_.reserve(static_cast<std::size_t>(view.size() / (kMarkSpacing * 8) + 1));
    qsizetype line = 0;
    for (qsizetype at = view.indexOf(u'\n'); at >= 0; at = view.indexOf(u'\n', at + 1)) {
        if (++line % kMarkSpacing == 0) marks_.push_back(at + 1);
    }
    lineCount_ = line + 1;
}

IndexedText::Line IndexedText::LineAt(qsizetype line) const {
    line = std::clamp<qsizetype>(line, 0, lineCount_ - 1);
    const QStringView view(text_);
    qsizetype start = marks_[static_cast<std::size_t>(line / kMarkSpacing)];
    for (qsizetype i = line % kMarkSpacing; i > 0; --i) start = view.indexOf(u'\n', start) + 1;
    const qsizetype lf = view.indexOf(u'\n', start);
    // `end` is the CR before the LF; with no LF after `start` this is the last line, which runs to
    // the text's end.
    return Line{start, lf < 0 ? view.size() : lf - 1};
}

qsizetype IndexedText::LineOfOffset(qsizetype offset) const {
    // upper_bound minus one is the last mark at or before `offset`; marks_[0] is 0, so for any
    // offset of 0 or more this never steps before the first mark.
    const auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset) - 1;
    qsizetype line = (mark - marks_.begin()) * kMarkSpacing;
    const QStringView view(text_);
    for (qsizetype lf = view.indexOf(u'\n', *mark); lf >= 0 && lf < offset;
         lf = view.indexOf(u'\n', lf + 1)) {
        ++line;
    }
    return line;
}

qsizetype IndexedText::BoxPosition(qsizetype offset) const {
    // Every line break before the offset is two characters of the text and one of the box.
    return offset - LineOfOffset(offset);
}

qsizetype IndexedText::OffsetOfBoxPosition(qsizetype position) const {
    // The box length is the text length minus one unit per break, size - (lineCount - 1).
    position = std::clamp<qsizetype>(position, 0, text_.size() - (lineCount_ - 1));
    // The box position of the start of line k is its offset minus k.
    std::size_t lo = 0, hi = marks_.size();
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (marks_[mid] - static_cast<qsizetype>(mid) * kMarkSpacing <= position) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    qsizetype line = static_cast<qsizetype>(lo) * kMarkSpacing;
    qsizetype start = marks_[lo];
    const QStringView view(text_);
    for (;;) {
        const qsizetype lf = view.indexOf(u'\n', start);
        if (lf < 0 || lf + 1 - (line + 1) > position) break;
        start = lf + 1;
        ++line;
    }
    return start + (position - (start - line));
}

qsizetype IndexedText::Replace(qsizetype offset, qsizetype removed, const QString& inserted) {
    const QString text = ToCrLf(inserted);
    const std::uint64_t after = NewState();
    Edit edit{offset, text_.mid(offset, removed), text, state_, after};
    state_ = after;
    undoChars_ += edit.removed.size() + edit.inserted.size();
    undo_.push_back(std::move(edit));
    // Oldest edits go first until the total is back under the limit; a single edit larger than the
    // limit empties the whole log.
    while (undoChars_ > kMaxUndoChars && !undo_.empty()) {
        undoChars_ -= undo_.front().removed.size() + undo_.front().inserted.size();
        undo_.erase(undo_.begin());
    }
    redo_.clear();
    Splice(offset, removed, text);
    return offset + text.size();
}

std::optional<IndexedText::Span> IndexedText::Undo() {
    if (undo_.empty()) return std::nullopt;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    undoChars_ -= edit.removed.size() + edit.inserted.size();
    // Undoing in order means the inserted text stands at `offset` again, so it is swapped back for
    // the removed text.
    Splice(edit.offset, edit.inserted.size(), edit.removed);
    state_ = edit.before;
    const Span restored{edit.offset, edit.offset + edit.removed.size()};
    redo_.push_back(std::move(edit));
    return restored;
}

std::optional<IndexedText::Span> IndexedText::Redo() {
    if (redo_.empty()) return std::nullopt;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    Splice(edit.offset, edit.removed.size(), edit.inserted);
    state_ = edit.after;
    const Span restored{edit.offset, edit.offset + edit.inserted.size()};
    undoChars_ += edit.removed.size() + edit.inserted.size();
    undo_.push_back(std::move(edit));
    return restored;
}

void IndexedText::Splice(qsizetype offset, qsizetype removed, const QString& inserted) {
    const qsizetype firstLine = LineOfOffset(offset);
    const std::size_t mark = static_cast<std::size_t>(firstLine / kMarkSpacing);
    const bool breaks = QStringView(text_).mid(offset, removed).contains(u'\n') ||
                        inserted.contains(QLatin1Char('\n'));
    text_.replace(offset, removed, inserted);

    if (breaks) {
        // The lines from the edited one on are indexed afresh.
        marks_.resize(mark + 1);
        const QStringView view(text_);
        qsizetype line = static_cast<qsizetype>(mark) * kMarkSpacing;
        for (qsizetype at = view.indexOf(u'\n', marks_[mark]); at >= 0;
             at = view.indexOf(u'\n', at + 1)) {
            if (++line % kMarkSpacing == 0) marks_.push_back(at + 1);
        }
        lineCount_ = line + 1;
    } else {
        // Without breaks every later line keeps its number, so its mark only moves by the change
        // in length.
        const qsizetype delta = inserted.size() - removed;
        for (std::size_t i = mark + 1; i < marks_.size(); ++i) marks_[i] += delta;
    }
}

}  // namespace quillet
