#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFuture>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "app/IndexedText.h"
#include "app/TextBox.h"

namespace quillet {

// The result box: an editable plain-text view made for results of tens of millions of
// characters. It keeps the text in an IndexedText (one string with CR LF line breaks and an
// index of every 64th line start) and lays out only the lines in view, so showing, scrolling,
// selecting and copying cost the same for a short result and a long one. Lines never wrap;
// the view scrolls horizontally.
//
// Columns: a pinyin row and its hanzi row share their tab stops (PairedColumns), so every
// hanzi stands at the x of its syllable. Other lines use evenly spaced tab stops.
class ResultView : public QAbstractScrollArea, public TextBox {
    Q_OBJECT
  public:
    explicit ResultView(QWidget* parent = nullptr);
    ~ResultView() override;

    // Text and its line index, built on any thread and swapped in by SetPrepared at no cost
    // proportional to its length.
    using Content = IndexedText;
    static Content Prepare(QString text) { return IndexedText(std::move(text)); }
    // Shows `content` at the top-left with the caret at its start. The old text is released
    // off the window's thread.
    void SetPrepared(Content content);

    // --- TextBox ----------------------------------------------------------------------------
    QWidget* Widget() override { return this; }
    QString Text() const override { return text_.Text(); }
    void SetText(const QString& text) override;
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    QString SelText() const override;
    void SetSelText(const QString& text) override;
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;
    std::optional<QString> SaveFile(const QString& path) const override;
    QRect CaretRect() const override;

    // Writes the text as it is now to `path` on a worker thread (see SaveFile); the view stays
    // usable meanwhile.
    QFuture<std::optional<QString>> SaveFileInBackground(const QString& path) const;

    // --- Geometry, for the window and its tests ---------------------------------------------
    qsizetype LineCount() const { return text_.LineCount(); }
    // Where the character at box position `position` is drawn (for the end of a line: where
    // the caret stands there), in viewport coordinates.
    QRectF CharRect(qsizetype position) const;
    // Box positions of the selection (start <= end).
    qsizetype SelectionStart() const;
    qsizetype SelectionEnd() const;
    int FirstVisibleLine() const;

    // For the window's own edits: the text with its offsets (IndexedText), the caret's offset,
    // the name of the text as it is now (IndexedText::State), and a replacement of the offsets
    // [start, end) that one Undo takes back; the caret goes to `start`.
    const IndexedText& Indexed() const { return text_; }
    qsizetype CaretOffset() const { return caret_; }
    std::uint64_t TextState() const { return text_.State(); }
    void ReplaceRange(qsizetype start, qsizetype end, const QString& text);

    // Undo and redo of the edits typed, pasted or cut in the box.
    void Undo();
    void Redo();
    void SelectAll();
    // Puts the selection on the clipboard with LF line breaks.
    void CopySelection();

  signals:
    // A mouse button was released over the box, `at` pixels from its top-left corner.
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool event(QEvent* event) override;

  private:
    using Line = IndexedText::Line;
    // Tab stops of the lines from `first` on, as far as `last`; an empty list means evenly
    // spaced stops.
    struct Rows {
        qsizetype first = 0;
        std::vector<Line> lines;
        std::vector<std::vector<qreal>> stops;
    };

    // Text.
    void ReplaceSelection(const QString& text);
    void ResetContent(Content content);
    // After an edit of the text.
    void TextChanged();

    // Layout.
    Rows LayOut(qsizetype first, qsizetype last) const;
    std::vector<qreal> StopsOf(qsizetype line) const;
    qreal Advance(char32_t c) const;
    qreal ItemWidth(QStringView item) const;
    qreal XInLine(const Line& line, const std::vector<qreal>& stops, qsizetype offset) const;
    qsizetype OffsetAtX(const Line& line, const std::vector<qreal>& stops, qreal x) const;
    qreal NextTabStop(const std::vector<qreal>& stops, qreal x, int& cell) const;
    qsizetype OffsetAt(QPoint viewportPoint) const;
    int LineHeight() const { return lineHeight_; }
    int VisibleLines() const;
    void DrawLine(QPainter& painter, const Line& line, const std::vector<qreal>& stops, int y,
                  qreal left, qreal right) const;
    void FontChanged();

    // Caret and scrolling.
    void MoveCaret(qsizetype offset, bool keepAnchor);
    void EnsureCaretVisible();
    void UpdateScrollBars();
    qsizetype StepLeft(qsizetype offset) const;
    qsizetype StepRight(qsizetype offset) const;
    qsizetype WordLeft(qsizetype offset) const;
    qsizetype WordRight(qsizetype offset) const;
    void RestartBlink();

    IndexedText text_;

    qsizetype caret_ = 0;  // offsets into text_, never between CR and LF
    qsizetype anchor_ = 0;
    qreal preferredX_ = -1;  // kept while moving up and down

    QFont drawFont_;
    int lineHeight_ = 16;
    int ascent_ = 12;
    qreal defaultTab_ = 64;
    qreal gap_ = 8;
    mutable std::vector<float> bmpAdvance_;
    qreal widestSeen_ = 0;

    bool caretShown_ = true;
    bool selecting_ = false;
    QBasicTimer blink_;
    QBasicTimer autoScroll_;
    QPoint lastDragPoint_;
};

}  // namespace quillet
