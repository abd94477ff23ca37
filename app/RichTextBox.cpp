#include "app/RichTextBox.h"

#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "app/TextFile.h"

namespace quillet {

namespace {
// The document keeps U+2029 between blocks and U+2028 for a line break typed with
// Shift+Enter; both show as a line break, and both read as CR LF.
QString ToCrLf(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

// Pasted texts longer than this are built into the box's content on a worker thread;
// inserting them on the window's thread would stop it for a noticeable time.
constexpr qsizetype kPasteInBackgroundChars = 200'000;

QString FromAnyLineBreaks(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}
}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // The right button belongs to the window's own menu for the box, not Qt's built-in one.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FitTabStopsToSyllables();
}

QString RichTextBox::Text() const { return ToCrLf(RawText()); }

QString RichTextBox::RawText() const { return document()->toRawText(); }

std::u16string RichTextBox::CrLfText(QStringView raw) {
    const auto isBreak = [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    };
    std::u16string out;
    out.reserve(
        static_cast<std::size_t>(raw.size() + std::count_if(raw.begin(), raw.end(), isBreak)));
    const char16_t* const text = reinterpret_cast<const char16_t*>(raw.utf16());
    qsizetype start = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (!isBreak(raw[i])) continue;
        out.append(text + start, static_cast<std::size_t>(i - start));
        out.append(u"\r\n");
        start = i + 1;
    }
    out.append(text + start, static_cast<std::size_t>(raw.size() - start));
    return out;
}

void RichTextBox::SetText(const QString& text) { setPlainText(FromAnyLineBreaks(text)); }

std::unique_ptr<QTextDocument> RichTextBox::PrepareText(const QString& text, const QFont& font,
                                                        const QTextOption& option) {
    auto content = std::make_unique<QTextDocument>();
    content->setDocumentLayout(new QPlainTextDocumentLayout(content.get()));
    // Set before the text goes in: changing either later lays out the whole text again.
    content->setDefaultFont(font);
    content->setDefaultTextOption(option);
    content->setPlainText(FromAnyLineBreaks(text));
    // The box gives every line a layout object when it takes the content in; made here, the
    // window's thread only resets them.
    for (QTextBlock block = content->firstBlock(); block.isValid(); block = block.next()) {
        block.layout();
    }
    // Free of any thread, so that the window's thread can take it over.
    content->moveToThread(nullptr);
    return content;
}

void RichTextBox::SetPreparedText(std::unique_ptr<QTextDocument> content) {
    content->moveToThread(thread());
    QTextDocument* old = document();
    // Detached first, so that setDocument does not delete it here.
    old->setParent(nullptr);
    content->setParent(this);
    setDocument(content.release());

    // Releasing a document of millions of characters takes as long as building it.
    old->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([old] {
        old->moveToThread(QThread::currentThread());
        delete old;
    });
}

QString RichTextBox::SelText() const { return ToCrLf(textCursor().selectedText()); }

void RichTextBox::SetSelText(const QString& text) {
    if (text.size() >= kPasteInBackgroundChars) {
        ReplaceSelectionInBackground(text);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(FromAnyLineBreaks(text));
    setTextCursor(cursor);
}

void RichTextBox::SetSelStart(int start) {
    const int end = qMax(0, document()->characterCount() - 1);
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, start, end));
    setTextCursor(cursor);
}

void RichTextBox::SetSelLength(int length) {
    const int end = qMax(0, document()->characterCount() - 1);
    QTextCursor cursor = textCursor();
    const int anchor = qMin(cursor.anchor(), cursor.position());
    cursor.setPosition(anchor);
    cursor.setPosition(qBound(0, anchor + qMax(0, length), end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::optional<QString> RichTextBox::LoadFile(const QString& path) {
    DecodedText decoded = ReadTextFile(path);
    if (!decoded.text) return decoded.problem;
    SetText(*decoded.text);
    return std::nullopt;
}

RichTextBox::PreparedFile RichTextBox::PrepareFile(const QString& path, const QFont& font,
                                                   const QTextOption& option) {
    DecodedText decoded = ReadTextFile(path);
    if (!decoded.text) return PreparedFile{nullptr, decoded.problem};
    return PreparedFile{PrepareText(*decoded.text, font, option), QString()};
}

std::optional<QString> RichTextBox::SaveFile(const QString& path) const {
    return WriteTextFile(path, Text());
}

void RichTextBox::FitTabStopsToSyllables() {
    const QFontMetricsF metrics(font());
    qreal widest = metrics.horizontalAdvance(QChar(0x4E2D));  // one hanzi
    for (const char16_t* syllable : {u"ZHUĀNG", u"CHUĀNG", u"SHUĀNG", u"ZHUÀNG", u"CHUÁNG"}) {
        widest = qMax(widest, metrics.horizontalAdvance(QString::fromUtf16(syllable)));
    }
    setTabStopDistance(std::ceil(widest + metrics.horizontalAdvance(QLatin1Char(' ')) * 2));
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    if (text.size() < kPasteInBackgroundChars) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    ReplaceSelectionInBackground(text);
}

void RichTextBox::ReplaceSelectionInBackground(const QString& text) {
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    // The content keeps U+2029 between lines, which the new content reads as line breaks too.
    const QString before = RawText();
    const bool hadFocus = hasFocus();
    pasting_ = true;
    setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    struct Built {
        std::unique_ptr<QTextDocument> content;
        qsizetype caret = 0;
    };
    using Watcher = QFutureWatcher<Built>;
    auto* watcher = new Watcher(this);
    connect(watcher, &Watcher::finished, this, [this, watcher, hadFocus] {
        QGuiApplication::restoreOverrideCursor();
        Built built = watcher->future().takeResult();
        watcher->deleteLater();
        SetPreparedText(std::move(built.content));
        pasting_ = false;
        setEnabled(true);
        if (hadFocus) setFocus();
        // The caret stands after the pasted text, as after a paste of a short text.
        QTextCursor caret = textCursor();
        caret.setPosition(static_cast<int>(
            qMin<qsizetype>(built.caret, qMax(0, document()->characterCount() - 1))));
        setTextCursor(caret);
        emit PasteDone();
    });
    watcher->setFuture(QtConcurrent::run(
        [before, start, end, text, font = font(), option = document()->defaultTextOption()] {
            const QString inserted = FromAnyLineBreaks(text);
            QString content;
            content.reserve(before.size() - (end - start) + inserted.size());
            content.append(QStringView(before).first(start));
            content.append(inserted);
            content.append(QStringView(before).sliced(end));
            return Built{PrepareText(content, font, option), start + inserted.size()};
        }));
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    emit MouseUp(event->button(), event->modifiers(),
                 viewport()->mapTo(this, event->position().toPoint()));
}

bool RichTextBox::event(QEvent* event) {
    // The boxes show no tooltips.
    if (event->type() == QEvent::ToolTip) {
        event->ignore();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void RichTextBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitTabStopsToSyllables();
}

}  // namespace quillet
