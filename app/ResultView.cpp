/*
 * Shows and edits a plain-text result in a scroll area that scrolls by whole lines vertically and
 * by pixels horizontally. The text lives in an IndexedText (text_), which gives line bounds, box
 * positions and undo; lines end with CR LF. caret_ and anchor_ are offsets into it, and edits go
 * through ReplaceSelection or ReplaceRange, then TextChanged and EnsureCaretVisible. Layout aligns
 * the tab-separated items of nearby lines with PairedColumns, reading lines before and after the
 * ones it needs, and tabs past the computed stops fall to evenly spaced default stops. Every
 * character is measured on its own with one cached advance function, so painting, hit-testing and
 * caret placement agree, and the horizontal range grows with the widest line laid out in view so
 * far.
 */
#include "app/ResultView.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/Clipboard.h"
#include "app/PairedColumns.h"
#include "app/TextFile.h"

namespace quillet {

namespace {

constexpr int kMargin = 4;  // pixels between the frame and the text
// How far above the first line in view the column matching starts, so that it has found
// its footing (which line of a pair it is in) before it reaches the lines in view.
constexpr qsizetype kLookBehind = 2 * IndexedText::kMarkSpacing;
// Texts longer than this are copied to the clipboard from a worker thread.
constexpr qsizetype kCopyInBackground = 4'000'000;

// A low surrogate or a combining mark belongs to the character before it, and the caret never
// stops in front of one.
bool IsTrailing(QChar c) { return c.isLowSurrogate() || c.isMark(); }

}  // namespace

// FontChanged fills the metrics and resets the advance cache, which all measuring needs, so it
// runs before any layout can happen.
ResultView::ResultView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The right button belongs to the window's own menu for the box.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    FontChanged();
}

ResultView::~ResultView() = default;

// ---------------------------------------------------------------------------------------------
// Text

void ResultView::SetPrepared(Content content) { ResetContent(std::move(content)); }

void ResultView::SetText(const QString& text) { ResetContent(Prepare(text)); }

// The old text moves into a shared pointer that only the pool task holds, so it is freed on the
// worker. UpdateScrollBars lays out from the first visible line, so the values are zeroed before
// it runs. widestSeen_ is reset, so the horizontal range starts again from the new text's lines.
void ResultView::ResetContent(Content content) {
    // Releasing a text of a hundred megabytes takes a while; a worker does it.
    auto old = std::make_shared<IndexedText>(std::move(text_));
    QThreadPool::globalInstance()->start([old]() mutable {
        old.reset();
#ifdef __GLIBC__
        // Hand the freed pages of the run and of the old text back to the system.
        malloc_trim(0);
#endif
    });

    text_ = std::move(content);
    caret_ = anchor_ = 0;
    preferredX_ = -1;
    widestSeen_ = 0;
    // A new text opens at its top-left corner.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void ResultView::TextChanged() {
    UpdateScrollBars();
    viewport()->update();
}

// The selection, taken in either direction, is replaced; caret and anchor both take the value
// Replace returns, leaving no selection. preferredX_ is cleared so that the next up or down move
// measures from the new caret.
void ResultView::ReplaceSelection(const QString& text) {
    const qsizetype start = std::min(caret_, anchor_);
    const qsizetype end = std::max(caret_, anchor_);
    caret_ = anchor_ = text_.Replace(start, end - start, text);
    TextChanged();
    preferredX_ = -1;
    EnsureCaretVisible();
}

// The range is clamped into the text and never reversed. Example: start 10 and end 5 make end 10,
// so the text is inserted at 10 and nothing is removed. The caret is left at start.
void ResultView::ReplaceRange(qsizetype start, qsizetype end, const QString& text) {
    start = std::clamp<qsizetype>(start, 0, text_.Size());
    end = std::clamp<qsizetype>(end, start, text_.Size());
    text_.Replace(start, end - start, text);
    TextChanged();
    caret_ = anchor_ = start;
    preferredX_ = -1;
    EnsureCaretVisible();
}

// Undo selects the restored range, anchor at its start and caret at its end, while Redo leaves the
// caret at the range's end with no selection.
void ResultView::Undo() {
    const auto restored = text_.Undo();
    if (!restored) return;
    TextChanged();
    anchor_ = restored->start;
    caret_ = restored->end;
    EnsureCaretVisible();
}

void ResultView::Redo() {
    const auto restored = text_.Redo();
    if (!restored) return;
    TextChanged();
    caret_ = anchor_ = restored->end;
    EnsureCaretVisible();
}

// ---------------------------------------------------------------------------------------------
// Box operations

QString ResultView::SelText() const {
    const qsizetype start = std::min(caret_, anchor_);
    return text_.Text().mid(start, std::max(caret_, anchor_) - start);
}

void ResultView::SetSelText(const QString& text) { ReplaceSelection(text); }

// Box positions are converted to and from text offsets by text_, here and in the selection calls
// below.
void ResultView::SetSelStart(int start) {
    caret_ = anchor_ = text_.OffsetOfBoxPosition(start);
    preferredX_ = -1;
    viewport()->update();
}

// The selection starts at its lower end and runs length box positions forward. A negative length
// gives an empty selection.
void ResultView::SetSelLength(int length) {
    anchor_ = std::min(anchor_, caret_);
    caret_ = text_.OffsetOfBoxPosition(text_.BoxPosition(anchor_) + std::max(0, length));
    preferredX_ = -1;
    viewport()->update();
}

qsizetype ResultView::SelectionStart() const {
    return text_.BoxPosition(std::min(caret_, anchor_));
}
qsizetype ResultView::SelectionEnd() const { return text_.BoxPosition(std::max(caret_, anchor_)); }

void ResultView::SelectAll() {
    anchor_ = 0;
    caret_ = text_.Size();
    viewport()->update();
}

std::optional<QString> ResultView::SaveFile(const QString& path) const {
    return WriteTextFile(path, text_.Text());
}

QFuture<std::optional<QString>> ResultView::SaveFileInBackground(const QString& path) const {
    // The string is shared, not copied; an edit made meanwhile detaches the view's own copy.
    return QtConcurrent::run([text = text_.Text(), path] { return WriteTextFile(path, text); });
}

// A small selection goes to the clipboard at once. A larger one has its line ends converted on a
// pool thread, and the watcher, a child of the view, sets the clipboard when the thread finishes.
// The busy cursor is restored when the watcher is destroyed, which happens after it finishes or
// when the view is deleted first.
void ResultView::CopySelection() {
    QString selected = SelText();
    if (selected.isEmpty()) return;
    if (selected.size() < kCopyInBackground) {
        QGuiApplication::clipboard()->setText(WithClipboardLineEnds(std::move(selected)));
        return;
    }
    // The busy cursor until the text is on the clipboard (or the view goes).
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QObject::destroyed, [] { QGuiApplication::restoreOverrideCursor(); });
    connect(watcher, &QFutureWatcher<QString>::finished, watcher, [watcher] {
        QGuiApplication::clipboard()->setText(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(WithClipboardLineEnds, std::move(selected)));
}

// ---------------------------------------------------------------------------------------------
// Layout

void ResultView::FontChanged() {
    drawFont_ = font();
    // Each character is measured on its own; kerning would move the drawn glyphs away from
    // the measured places.
    drawFont_.setKerning(false);
    const QFontMetricsF metrics(drawFont_);
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    // Advances for each BMP code point, with -1 meaning not measured yet. Advance fills entries on
    // demand, so a font change only resets them.
    bmpAdvance_.assign(0x10000, -1.0f);
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    // The least gap between paired columns: the width of two spaces, rounded up.
    gap_ = std::ceil(space * 2);
    // Evenly spaced stops, for lines that pair with no other: wide enough for the longest
    // syllable in capitals.
    qreal widest = metrics.horizontalAdvance(QChar(0x4E2D));
    for (const char16_t* syllable : {u"ZHUĀNG", u"CHUĀNG", u"SHUĀNG", u"ZHUÀNG", u"CHUÁNG"}) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf16(syllable)));
    }
    // The default tab width is the widest of the sample character and the listed capital
    // syllables, plus gap_.
    defaultTab_ = std::ceil(widest + gap_);
    widestSeen_ = 0;
    UpdateScrollBars();
    viewport()->update();
}

// Combining marks count as zero width, so a base and its marks advance once. Code points above the
// BMP are measured on every call and not cached.
qreal ResultView::Advance(char32_t c) const {
    if (c < 0x10000) {
        float& known = bmpAdvance_[c];
        if (known < 0) {
            const QChar ch(static_cast<char16_t>(c));
            known = ch.isMark()
                        ? 0.0f
                        : static_cast<float>(QFontMetricsF(drawFont_).horizontalAdvance(ch));
        }
        return known;
    }
    return QFontMetricsF(drawFont_).horizontalAdvance(QString::fromUcs4(&c, 1));
}

// Sums the advances of an item's code points, joining a surrogate pair into one; this is the width
// PairedColumns aligns with.
qreal ResultView::ItemWidth(QStringView item) const {
    qreal width = 0;
    for (qsizetype i = 0; i < item.size(); ++i) {
        char32_t c = item[i].unicode();
        if (item[i].isHighSurrogate() && i + 1 < item.size() && item[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(item[i], item[i + 1]);
            ++i;
        }
        width += Advance(c);
    }
    return width;
}

// Lays out lines first..last, clamped into the text, and returns rows.lines and rows.stops with
// matching indexes. The column matching reads from kLookBehind lines before first to 2 *
// kMaxPairLines after last, so it knows which line of a pair each line is. Each line is found by
// scanning for LF from the end of the previous one: a line ends just before its CR, and the next
// starts two units later. Only the stops of the requested lines are kept.
ResultView::Rows ResultView::LayOut(qsizetype first, qsizetype last) const {
    Rows rows;
    first = std::clamp<qsizetype>(first, 0, text_.LineCount() - 1);
    last = std::clamp<qsizetype>(last, first, text_.LineCount() - 1);
    rows.first = first;
    const qsizetype from = std::max<qsizetype>(0, first - kLookBehind);
    const qsizetype to = std::min(text_.LineCount() - 1,
                                  last + 2 * static_cast<qsizetype>(PairedColumns::kMaxPairLines));

    const QStringView view(text_.Text());
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(to - from + 1));
    lines.push_back(text_.LineAt(from));
    while (static_cast<qsizetype>(lines.size()) < to - from + 1) {
        const qsizetype start = lines.back().end + 2;
        const qsizetype lf = view.indexOf(u'\n', start);
        lines.push_back(Line{start, lf < 0 ? view.size() : lf - 1});
    }
    std::vector<QStringView> texts;
    texts.reserve(lines.size());
    for (const Line& line : lines) texts.push_back(view.mid(line.start, line.end - line.start));
    const std::size_t end = static_cast<std::size_t>(last - from);
    const PairedColumns columns(gap_, [this](QStringView item) { return ItemWidth(item); });
    std::vector<std::vector<qreal>> stops = columns.Stops(texts, end + 1);

    const std::size_t skip = static_cast<std::size_t>(first - from);
    rows.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(skip),
                      lines.begin() + static_cast<std::ptrdiff_t>(end + 1));
    rows.stops.assign(
        std::make_move_iterator(stops.begin() + static_cast<std::ptrdiff_t>(skip)),
        std::make_move_iterator(stops.begin() + static_cast<std::ptrdiff_t>(end + 1)));
    return rows;
}

// Runs a whole LayOut, with its look-behind and look-ahead, even for one line, so a single line's
// stops match those painted.
std::vector<qreal> ResultView::StopsOf(qsizetype line) const {
    return std::move(LayOut(line, line).stops.front());
}

// cell counts the tabs passed so far and starts at 0 for the first item, so the first tab goes to
// stops[1]. Past the last stop, a tab goes to the next multiple of defaultTab_ beyond x. Example:
// defaultTab_ 80 and x 130 give 160, and x exactly 160 gives 240.
qreal ResultView::NextTabStop(const std::vector<qreal>& stops, qreal x, int& cell) const {
    ++cell;
    if (cell < static_cast<int>(stops.size())) return stops[static_cast<std::size_t>(cell)];
    return (std::floor(x / defaultTab_) + 1) * defaultTab_;
}

// The offset is clamped to the line end, so an offset on the line break gives the line's full
// width.
qreal ResultView::XInLine(const Line& line, const std::vector<qreal>& stops,
                          qsizetype offset) const {
    qreal x = 0;
    int cell = 0;
    const qsizetype end = std::min(offset, line.end);
    for (qsizetype i = line.start; i < end; ++i) {
        const QChar c = text_.Text()[i];
        if (c == u'\t') {
            x = NextTabStop(stops, x, cell);
        } else if (c.isHighSurrogate() && i + 1 < line.end &&
                   text_.Text()[i + 1].isLowSurrogate()) {
            x += Advance(QChar::surrogateToUcs4(c, text_.Text()[i + 1]));
            ++i;
        } else {
            x += Advance(c.unicode());
        }
    }
    return x;
}

// Each step covers one character with its trailing marks, and an x left of that character's middle
// returns the offset before it. Example: a character spanning 40 to 60 takes x below 50 to its
// start and x of 50 or more onward. An x past the last character gives the line end.
qsizetype ResultView::OffsetAtX(const Line& line, const std::vector<qreal>& stops, qreal x) const {
    qreal left = 0;
    int cell = 0;
    for (qsizetype i = line.start; i < line.end;) {
        const QChar c = text_.Text()[i];
        qsizetype next = i + 1;
        qreal right;
        if (c == u'\t') {
            right = NextTabStop(stops, left, cell);
        } else if (c.isHighSurrogate() && next < line.end && text_.Text()[next].isLowSurrogate()) {
            right = left + Advance(QChar::surrogateToUcs4(c, text_.Text()[next]));
            ++next;
        } else {
            right = left + Advance(c.unicode());
        }
        while (next < line.end && text_.Text()[next].isMark()) ++next;
        if (x < (left + right) / 2) return i;
        left = right;
        i = next;
    }
    return line.end;
}

// The number of whole lines that fit below the top margin, at least 1.
int ResultView::VisibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

int ResultView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

// Integer division truncates toward zero, so a y inside the top margin is moved up by one line
// explicitly. Example: with lineHeight_ 16 and y 1, (1-4)/16 is 0, and the -1 makes it the line
// above the first visible one. The line is then clamped into the text.
qsizetype ResultView::OffsetAt(QPoint point) const {
    const qsizetype line = std::clamp<qsizetype>(
        FirstVisibleLine() + (point.y() - kMargin) / lineHeight_ - (point.y() < kMargin ? 1 : 0), 0,
        text_.LineCount() - 1);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    return OffsetAtX(text_.LineAt(line), StopsOf(line), x);
}

// Takes a box position. The width is that of the character at the position, or 1 at a line end,
// and the rect is in viewport coordinates.
QRectF ResultView::CharRect(qsizetype position) const {
    const qsizetype offset = text_.OffsetOfBoxPosition(position);
    const qsizetype lineNumber = text_.LineOfOffset(offset);
    const Line line = text_.LineAt(lineNumber);
    const std::vector<qreal> stops = StopsOf(lineNumber);
    const qreal x = XInLine(line, stops, offset);
    const qreal right = offset < line.end ? XInLine(line, stops, offset + 1) : x + 1;
    const qreal left = kMargin + x - horizontalScrollBar()->value();
    const qreal top = kMargin + (lineNumber - FirstVisibleLine()) * lineHeight_;
    return QRectF(left, top, std::max<qreal>(1, right - x), lineHeight_);
}

// The caret is a one-pixel-wide bar at the left edge of the character at the caret, rounded to
// whole pixels.
QRect ResultView::CaretRect() const {
    const QRectF at = CharRect(text_.BoxPosition(caret_));
    return QRect(qRound(at.left()), qRound(at.top()), 1, lineHeight_);
}

// ---------------------------------------------------------------------------------------------
// Painting

void ResultView::DrawLine(QPainter& painter, const Line& line, const std::vector<qreal>& stops,
                          int y, qreal left, qreal right) const {
    // Draws the line in runs between tabs, each starting at its measured x; runs that lie wholly
    // outside left..right are skipped, and drawing stops once a run starts past right.
    // QString::fromRawData draws straight from text_'s buffer without copying it.
    const qreal shift = kMargin - horizontalScrollBar()->value();
    qreal x = 0;
    int cell = 0;
    qsizetype runStart = line.start;
    qreal runX = 0;
    auto flush = [&](qsizetype runEnd) {
        // runX is the run's start and x its end, so a run is drawn only when it overlaps
        // left..right.
        if (runEnd > runStart && x >= left && runX <= right) {
            painter.drawText(
                QPointF(shift + runX, y + ascent_),
                QString::fromRawData(text_.Text().constData() + runStart, runEnd - runStart));
        }
    };
    for (qsizetype i = line.start; i < line.end; ++i) {
        const QChar c = text_.Text()[i];
        if (c == u'\t') {
            flush(i);
            x = NextTabStop(stops, x, cell);
            runStart = i + 1;
            runX = x;
            continue;
        }
        if (runX > right) return;
        if (c.isHighSurrogate() && i + 1 < line.end && text_.Text()[i + 1].isLowSurrogate()) {
            x += Advance(QChar::surrogateToUcs4(c, text_.Text()[i + 1]));
            ++i;
        } else {
            x += Advance(c.unicode());
        }
        // Long runs go out in pieces, so that only the pieces in view are drawn.
        if (i + 1 - runStart >= 64 && (i + 1 >= line.end || !IsTrailing(text_.Text()[i + 1]))) {
            // A piece ends only before a character that is not trailing, so a surrogate pair or a
            // base with its marks is never split.
            flush(i + 1);
            runStart = i + 1;
            runX = x;
        }
    }
    flush(line.end);
}

// left and right are the dirty area in text coordinates, widened by one pixel each way. Each line
// paints the selection first, then the text, and then the text again in the highlight colour,
// clipped to the selection, so a glyph cut by the selection's edge shows both colours.
void ResultView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(drawFont_);
    const QRect dirty = event->rect();
    const qreal hscroll = horizontalScrollBar()->value();
    const qreal left = dirty.left() - kMargin + hscroll - 1;
    const qreal right = dirty.right() - kMargin + hscroll + 1;
    const qsizetype first = FirstVisibleLine();
    // One line beyond the whole lines that fit is laid out, for the partly shown line at the
    // bottom.
    const qsizetype last = std::min(text_.LineCount() - 1, first + VisibleLines());
    const Rows rows = LayOut(first, last);

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor textColor = palette().color(group, QPalette::Text);
    const qsizetype selStart = std::min(caret_, anchor_);
    const qsizetype selEnd = std::max(caret_, anchor_);
    const qreal breakWidth = Advance(u' ');

    for (std::size_t k = 0; k < rows.lines.size(); ++k) {
        const Line& line = rows.lines[k];
        const std::vector<qreal>& stops = rows.stops[k];
        const int y = kMargin + static_cast<int>(k) * lineHeight_;
        if (y > dirty.bottom() || y + lineHeight_ < dirty.top()) continue;
        // The selection, with the line break as a space-wide mark.
        const qsizetype a = std::max(selStart, line.start);
        // The end may reach two units past line.end, taking in the CR LF; a selection covering it
        // gets a space-wide block after the text.
        const qsizetype b = std::min(selEnd, line.end + 2);
        QRectF selected;
        if (selStart != selEnd && a < b && !(a == line.end + 2)) {
            const qreal xa = XInLine(line, stops, a);
            const qreal xb = XInLine(line, stops, b) + (b > line.end ? breakWidth : 0);
            selected = QRectF(kMargin - hscroll + xa, y, xb - xa, lineHeight_);
            painter.fillRect(selected, palette().color(group, QPalette::Highlight));
        }
        painter.setPen(textColor);
        DrawLine(painter, line, stops, y, left, right);
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(palette().color(group, QPalette::HighlightedText));
            DrawLine(painter, line, stops, y, selected.left() - kMargin + hscroll - 1,
                     selected.right() - kMargin + hscroll + 1);
            painter.restore();
        }
    }

    // The caret is drawn only when its line is among the rows laid out for this paint; k is its
    // index in rows.
    if (hasFocus() && caretShown_ && isEnabled()) {
        const qsizetype caretLine = text_.LineOfOffset(caret_);
        if (caretLine >= first && caretLine <= last) {
            const std::size_t k = static_cast<std::size_t>(caretLine - first);
            const qreal x = XInLine(rows.lines[k], rows.stops[k], caret_);
            painter.fillRect(
                QRectF(kMargin - hscroll + x, kMargin + k * lineHeight_, 1, lineHeight_),
                textColor);
        }
    }
}

// The vertical range stops where the last line sits at the bottom: 100 lines with 20 visible give
// 0..80. The horizontal range is widestSeen_ plus both margins plus one pixel for the caret. It
// grows as wider lines come into view and shrinks only when widestSeen_ is reset by a new text or
// font.
void ResultView::UpdateScrollBars() {
    const int visible = VisibleLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::max<qsizetype>(0, text_.LineCount() - visible)));
    vertical->setPageStep(visible);

    // The horizontal range grows with the widest line that has been in view.
    const qsizetype first = FirstVisibleLine();
    const Rows rows = LayOut(first, std::min(text_.LineCount() - 1, first + visible));
    for (std::size_t k = 0; k < rows.lines.size(); ++k) {
        widestSeen_ =
            std::max(widestSeen_, XInLine(rows.lines[k], rows.stops[k], rows.lines[k].end));
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setRange(
        0, std::max(0, static_cast<int>(std::ceil(widestSeen_)) + 2 * kMargin + 1 - width));
    horizontal->setPageStep(std::max(1, width));
}

void ResultView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Only a vertical scroll brings new lines that may widen the range. The whole viewport is
// repainted either way, not scrolled.
void ResultView::scrollContentsBy(int, int dy) {
    if (dy != 0) UpdateScrollBars();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Caret, keys and mouse

void ResultView::RestartBlink() {
    // The caret shows at once after every move and then toggles every half flash period. The timer
    // stops when the platform gives no flash time or the view has no focus.
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0 && hasFocus()) {
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
    viewport()->update();
}

void ResultView::MoveCaret(qsizetype offset, bool keepAnchor) {
    caret_ = std::clamp<qsizetype>(offset, 0, text_.Size());
    if (!keepAnchor) anchor_ = caret_;
    EnsureCaretVisible();
    RestartBlink();
}

// Scrolls the fewest lines that bring the caret's line into view. The caret's x is folded into
// widestSeen_ first so the horizontal range can reach it. A caret outside the room puts the view
// so it sits a quarter of the room from the left when it lies to the left, or three quarters when
// it lies to the right. Example: room 400, value 0 and x 900 give value 600, with the caret at
// 300.
void ResultView::EnsureCaretVisible() {
    const qsizetype line = text_.LineOfOffset(caret_);
    QScrollBar* vertical = verticalScrollBar();
    const int visible = VisibleLines();
    if (line < vertical->value()) {
        vertical->setValue(static_cast<int>(line));
    } else if (line >= vertical->value() + visible) {
        vertical->setValue(static_cast<int>(line - visible + 1));
    }
    const qreal x = XInLine(text_.LineAt(line), StopsOf(line), caret_);
    widestSeen_ = std::max(widestSeen_, x);
    UpdateScrollBars();
    QScrollBar* horizontal = horizontalScrollBar();
    const int room = viewport()->width() - 2 * kMargin - 1;
    if (x < horizontal->value()) {
        horizontal->setValue(static_cast<int>(std::max<qreal>(0, x - room / 4)));
    } else if (x > horizontal->value() + room) {
        horizontal->setValue(static_cast<int>(x - room * 3 / 4));
    }
    viewport()->update();
}

// Steps over a CR LF as one when the unit before is LF, and back over trailing units to the start
// of their character. Example: in "a\r\n", offset 3 goes to 1.
qsizetype ResultView::StepLeft(qsizetype offset) const {
    if (offset <= 0) return 0;
    if (text_.Text()[offset - 1] == u'\n') return offset - 2;
    --offset;
    while (offset > 0 && IsTrailing(text_.Text()[offset])) --offset;
    return offset;
}

// Steps over a CR LF as one and over the trailing units after a character.
qsizetype ResultView::StepRight(qsizetype offset) const {
    const qsizetype n = text_.Size();
    if (offset >= n) return n;
    if (text_.Text()[offset] == u'\r') return std::min(n, offset + 2);
    ++offset;
    while (offset < n && IsTrailing(text_.Text()[offset])) ++offset;
    return offset;
}

// Moves one character left, back over non-word characters, then to the start of the word. Example:
// from the end of "ab  cd" it stops before c, and from there it stops at 0.
qsizetype ResultView::WordLeft(qsizetype offset) const {
    offset = StepLeft(offset);
    while (offset > 0 && !text_.Text()[offset].isLetterOrNumber()) offset = StepLeft(offset);
    while (offset > 0 && text_.Text()[offset - 1].isLetterOrNumber()) --offset;
    return offset;
}

// Skips the rest of the current word, then the non-word characters after it, stopping at the next
// word's start or the text's end.
qsizetype ResultView::WordRight(qsizetype offset) const {
    const qsizetype n = text_.Size();
    while (offset < n && text_.Text()[offset].isLetterOrNumber()) ++offset;
    while (offset < n && !text_.Text()[offset].isLetterOrNumber()) offset = StepRight(offset);
    return offset;
}

void ResultView::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // preferredX_ keeps the column across a series of up and down moves. It is measured once from
    // the caret and put back after MoveCaret, since other moves clear it. Up on the first line
    // goes to the text's start, and down on the last line to its end.
    auto vertical = [&](qsizetype lines) {
        const qsizetype line = text_.LineOfOffset(caret_);
        if (preferredX_ < 0) preferredX_ = XInLine(text_.LineAt(line), StopsOf(line), caret_);
        const qsizetype target = std::clamp<qsizetype>(line + lines, 0, text_.LineCount() - 1);
        const qreal keep = preferredX_;
        if (target == line && lines < 0) {
            MoveCaret(0, shift);
        } else if (target == line && lines > 0) {
            MoveCaret(text_.Size(), shift);
        } else {
            MoveCaret(OffsetAtX(text_.LineAt(target), StopsOf(target), keep), shift);
        }
        preferredX_ = keep;
    };
    auto horizontal = [&](qsizetype offset) {
        MoveCaret(offset, shift);
        preferredX_ = -1;
    };

    if (event == QKeySequence::SelectAll) {
        SelectAll();
    } else if (event == QKeySequence::Copy) {
        CopySelection();
    } else if (event == QKeySequence::Cut) {
        CopySelection();
        ReplaceSelection(QString());
    } else if (event == QKeySequence::Paste) {
        ReplaceSelection(QGuiApplication::clipboard()->text());
    } else if (event == QKeySequence::Undo) {
        Undo();
    } else if (event == QKeySequence::Redo) {
        Redo();
    } else if (event == QKeySequence::MoveToNextChar || event == QKeySequence::SelectNextChar) {
        // Without Shift, a selection collapses to its matching end instead of the caret moving.
        horizontal(!shift && caret_ != anchor_ ? std::max(caret_, anchor_) : StepRight(caret_));
    } else if (event == QKeySequence::MoveToPreviousChar ||
               event == QKeySequence::SelectPreviousChar) {
        horizontal(!shift && caret_ != anchor_ ? std::min(caret_, anchor_) : StepLeft(caret_));
    } else if (event == QKeySequence::MoveToNextWord || event == QKeySequence::SelectNextWord) {
        horizontal(WordRight(caret_));
    } else if (event == QKeySequence::MoveToPreviousWord ||
               event == QKeySequence::SelectPreviousWord) {
        horizontal(WordLeft(caret_));
    } else if (event == QKeySequence::MoveToStartOfLine ||
               event == QKeySequence::SelectStartOfLine) {
        horizontal(text_.LineAt(text_.LineOfOffset(caret_)).start);
    } else if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::SelectEndOfLine) {
        horizontal(text_.LineAt(text_.LineOfOffset(caret_)).end);
    } else if (event == QKeySequence::MoveToStartOfDocument ||
               event == QKeySequence::SelectStartOfDocument) {
        horizontal(0);
    } else if (event == QKeySequence::MoveToEndOfDocument ||
               event == QKeySequence::SelectEndOfDocument) {
        horizontal(text_.Size());
    } else if (event == QKeySequence::MoveToNextLine || event == QKeySequence::SelectNextLine) {
        vertical(1);
    } else if (event == QKeySequence::MoveToPreviousLine ||
               event == QKeySequence::SelectPreviousLine) {
        vertical(-1);
    } else if (event == QKeySequence::MoveToNextPage || event == QKeySequence::SelectNextPage) {
        // A page move scrolls first and then moves the caret the same number of lines, so the
        // caret keeps its place on screen where the text allows.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + VisibleLines());
        vertical(VisibleLines());
    } else if (event == QKeySequence::MoveToPreviousPage ||
               event == QKeySequence::SelectPreviousPage) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - VisibleLines());
        vertical(-VisibleLines());
    } else if (event->key() == Qt::Key_Backspace) {
        // With no selection, Backspace and Delete first select one character, counting a CR LF as
        // one, and then replace the selection with nothing.
        if (caret_ == anchor_) anchor_ = StepLeft(caret_);
        ReplaceSelection(QString());
    } else if (event == QKeySequence::Delete) {
        if (caret_ == anchor_) anchor_ = StepRight(caret_);
        ReplaceSelection(QString());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter inserts CR LF, the line end that the line scanning and caret steps expect.
        ReplaceSelection(QStringLiteral("\r\n"));
    } else if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // Tab moves the focus on; Ctrl+Tab types a TAB.
        ReplaceSelection(QStringLiteral("\t"));
    } else {
        // Text goes in only when every unit is printable or a surrogate half and neither Ctrl nor
        // Alt is held. Otherwise the base class gets the key, and the event is not accepted here.
        const QString typed = event->text();
        const bool printable =
            !typed.isEmpty() && std::all_of(typed.begin(), typed.end(),
                                            [](QChar c) { return c.isPrint() || c.isSurrogate(); });
        if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        ReplaceSelection(typed);
    }
    event->accept();
}

void ResultView::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is inserted; no preedit text is shown.
    if (!event->commitString().isEmpty()) ReplaceSelection(event->commitString());
    event->accept();
}

QVariant ResultView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImCursorRectangle:
            return CaretRect();
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImCursorPosition:
            // Positions are given relative to the start of the caret's line, like the surrounding
            // text below. The anchor may lie on an earlier line, so it is clamped into 0..INT_MAX.
            return static_cast<int>(caret_ - text_.LineAt(text_.LineOfOffset(caret_)).start);
        case Qt::ImAnchorPosition:
            return static_cast<int>(std::clamp<qsizetype>(
                anchor_ - text_.LineAt(text_.LineOfOffset(caret_)).start, 0, INT_MAX));
        case Qt::ImSurroundingText: {
            const Line line = text_.LineAt(text_.LineOfOffset(caret_));
            return text_.Text().mid(line.start, line.end - line.start);
        }
        case Qt::ImCurrentSelection:
            return SelText();
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// Shift-click extends the selection from the current anchor, and the press starts a drag
// selection.
void ResultView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const qsizetype at = OffsetAt(event->position().toPoint());
    MoveCaret(at, event->modifiers() & Qt::ShiftModifier);
    preferredX_ = -1;
    selecting_ = true;
    lastDragPoint_ = event->position().toPoint();
}

// Inside the viewport the caret follows the pointer. Outside it, the autoscroll timer takes over
// every 50 ms and works from the last point seen.
void ResultView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    lastDragPoint_ = event->position().toPoint();
    if (viewport()->rect().contains(lastDragPoint_)) {
        autoScroll_.stop();
        MoveCaret(OffsetAt(lastDragPoint_), true);
    } else if (!autoScroll_.isActive()) {
        autoScroll_.start(50, this);
    }
}

void ResultView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        selecting_ = false;
        autoScroll_.stop();
    }
    // MouseUp goes out for every button, in the view's own coordinates rather than the viewport's.
    emit MouseUp(event->button(), event->modifiers(),
                 viewport()->mapTo(this, event->position().toPoint()));
}

// Selects the letters and digits around the point. On any other character that one character is
// selected, and a selected line break is taken off the end, so a double click on a CR LF selects
// nothing.
void ResultView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QString& text = text_.Text();
    qsizetype start = OffsetAt(event->position().toPoint());
    qsizetype end = start;
    while (start > 0 && text[start - 1].isLetterOrNumber()) --start;
    while (end < text.size() && text[end].isLetterOrNumber()) ++end;
    if (end == start) end = StepRight(start);
    if (end > start && text[end - 1] == u'\n') end -= 2;
    anchor_ = start;
    MoveCaret(end, true);
}

// The blink repaints only the caret's rect, widened by a pixel on each side. Each autoscroll tick
// moves one line or 20 pixels toward the pointer, then puts the caret at the pointer clamped
// inside the viewport.
void ResultView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScroll_.timerId()) {
        const QRect area = viewport()->rect();
        QScrollBar* vertical = verticalScrollBar();
        QScrollBar* horizontal = horizontalScrollBar();
        if (lastDragPoint_.y() < area.top()) vertical->setValue(vertical->value() - 1);
        if (lastDragPoint_.y() > area.bottom()) vertical->setValue(vertical->value() + 1);
        if (lastDragPoint_.x() < area.left()) horizontal->setValue(horizontal->value() - 20);
        if (lastDragPoint_.x() > area.right()) horizontal->setValue(horizontal->value() + 20);
        const QPoint inside(std::clamp(lastDragPoint_.x(), area.left(), area.right()),
                            std::clamp(lastDragPoint_.y(), area.top(), area.bottom()));
        MoveCaret(OffsetAt(inside), true);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void ResultView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
}

// Losing focus ends any drag, so a button release elsewhere cannot leave selecting_ set or the
// autoscroll running.
void ResultView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    selecting_ = false;
    autoScroll_.stop();
    viewport()->update();
}

// A font change redoes all measuring, and an enabled change repaints in the matching colour group.
void ResultView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) FontChanged();
    if (event->type() == QEvent::EnabledChange) viewport()->update();
}

bool ResultView::event(QEvent* event) {
    // The boxes show no tooltips.
    if (event->type() == QEvent::ToolTip) {
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

}  // namespace quillet
