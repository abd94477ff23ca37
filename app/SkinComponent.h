#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPointer>
#include <QString>

namespace quillet {

// The skin component: loads a skin file (a Qt style sheet that picks the window's controls
// by their object names) and applies it to a window. When the file cannot be read it uses
// the fallback skin given to it (the copy compiled into the program).
class SkinComponent {
  public:
    void SetFallback(QByteArray qss) { fallback_ = std::move(qss); }

    // Returns false when neither the file nor the fallback could be read.
    bool LoadSkin(const QString& path);
    void ApplySkin(QWidget* window) const;

    bool UsingFallback() const { return usingFallback_; }

  private:
    QByteArray fallback_;
    QString styleSheet_;
    bool usingFallback_ = false;
};

// A caption drawn by the skin: a label whose look comes from the skin's rule for its name.
class SkinLabel : public QLabel {
    Q_OBJECT
  public:
    explicit SkinLabel(const QString& caption, QWidget* parent = nullptr);

    // Puts the caption's baseline on the baseline of the text shown in `control` (a list or
    // an edit box beside the label, in the same parent), whatever the two fonts and the
    // skin's padding.
    void AlignWithTextOf(const QWidget* control) { control_ = control; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The baseline of the control's text, in this label's coordinates.
    int ControlBaseline() const;

    QPointer<const QWidget> control_;
};

}  // namespace quillet
