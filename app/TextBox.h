#pragma once

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace quillet {

// What the window's commands use of either text box (source and result), whatever widget
// shows it. Text comes and goes with CR LF line breaks; positions count characters of the
// box, where a line break is one.
class TextBox {
  public:
    virtual ~TextBox() = default;

    virtual QWidget* Widget() = 0;

    // Whole text, with CR LF line breaks.
    virtual QString Text() const = 0;
    // Replaces the whole content; the box then shows exactly that text.
    virtual void SetText(const QString& text) = 0;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // The selected text with CR LF line breaks; empty when nothing is selected.
    virtual QString SelText() const = 0;
    // Replaces the selection; with no selection the text is inserted at the caret.
    virtual void SetSelText(const QString& text) = 0;
    virtual void SetSelStart(int start) = 0;
    virtual void SetSelLength(int length) = 0;

    // Saves the whole text as UTF-8 with a byte-order mark and CR LF line breaks, replacing
    // an earlier file only once the new one is complete. Returns the reason on failure.
    virtual std::optional<QString> SaveFile(const QString& path) const = 0;

    // The caret, in the coordinates of the box's viewport.
    virtual QRect CaretRect() const = 0;
};

}  // namespace quillet
