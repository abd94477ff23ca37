#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "app/TextBox.h"

namespace quillet {

// The multi-line text box of the window (source and result). It holds plain text only;
// QPlainTextEdit keeps a novel-sized text responsive because it lays out only what is in
// view.
//
// Line breaks: the text read from the box has CR LF between lines, the form the converter
// expects. Text written into it may use CR LF, LF or a lone CR; each becomes one line break.
// Positions (SelStart, SelLength) count characters of the box, where a line break is one.
class RichTextBox : public QPlainTextEdit, public TextBox {
    Q_OBJECT
  public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Whole text, with CR LF line breaks.
    QWidget* Widget() override { return this; }
    QString Text() const override;
    // The whole text as the box keeps it, U+2029 between lines and U+2028 for a line break
    // typed with Shift+Enter: a plain copy. Any thread may read it while the box is locked and
    // its content is neither edited nor replaced.
    QString RawText() const;
    // Text() made from RawText(), as UTF-16 for the converter; for any thread.
    static std::u16string CrLfText(QStringView raw);
    // Replaces the whole content; the box then shows exactly that text.
    void SetText(const QString& text) override;

    // The same in two steps, for texts of millions of characters: PrepareText builds the
    // box's content and may run on any thread; SetPreparedText (on the window's thread)
    // swaps it in at small cost, and the old content is released off the window's thread.
    // `font` and `option` are the box's (font(), document()->defaultTextOption()).
    static std::unique_ptr<QTextDocument> PrepareText(const QString& text, const QFont& font,
                                                      const QTextOption& option);
    // LoadFile in the same two steps: PrepareFile reads the file and builds the content on
    // any thread; on success SetPreparedText shows it.
    struct PreparedFile {
        std::unique_ptr<QTextDocument> content;
        QString problem;  // why there is no content
    };
    static PreparedFile PrepareFile(const QString& path, const QFont& font,
                                    const QTextOption& option);
    void SetPreparedText(std::unique_ptr<QTextDocument> content);

    // True while a long paste is being built into the box's content off the window's thread;
    // the box is locked meanwhile, and its text is still the one from before the paste.
    bool Pasting() const { return pasting_; }

    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

    // The selected text with CR LF line breaks; empty when nothing is selected.
    QString SelText() const override;
    // Replaces the selection; with no selection the text is inserted at the caret. A long
    // text arrives a moment later, as a long paste does (see Pasting).
    void SetSelText(const QString& text) override;
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;

    // Loads a text file (encodings in TextFile.h). On success the file's text replaces the
    // whole content; on failure the box is unchanged and the message says why.
    std::optional<QString> LoadFile(const QString& path);
    // Saves the whole text as UTF-8 with a byte-order mark and CR LF line breaks, replacing
    // an earlier file only once the new one is complete. Returns the reason on failure.
    std::optional<QString> SaveFile(const QString& path) const override;
    QRect CaretRect() const override { return cursorRect(); }

    // Sets tab stops wide enough that a column of pinyin syllables separated by TABs lines
    // up with the column of hanzi below it, even for the longest syllable in capitals.
    void FitTabStopsToSyllables();

  signals:
    // A mouse button was released over the box, `at` pixels from its top-left corner.
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    // A long paste has arrived in the box (see Pasting).
    void PasteDone();

  protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // Replaces the selection with `text`, or inserts it at the caret, by building the whole
    // new content on a worker thread; for texts too long to insert on the window's thread.
    void ReplaceSelectionInBackground(const QString& text);

    bool pasting_ = false;
};

}  // namespace quillet
