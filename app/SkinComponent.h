#pragma once

#include <QByteArray>
#include <QLabel>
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
};

}  // namespace quillet
