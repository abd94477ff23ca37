#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QLabel>
#include <QMovie>
#include <QString>
#include <memory>

namespace quillet {

// The animated-image control: plays a GIF animation while it is visible.
//
// Setting the source file reads the file's bytes at once, so the animation keeps playing
// after the file is deleted or replaced. When the file cannot be read, the control plays
// the fallback animation given to it instead (the copy compiled into the program).
class AnimatedImage : public QLabel {
    Q_OBJECT
  public:
    explicit AnimatedImage(QWidget* parent = nullptr);
    ~AnimatedImage() override;

    void SetFallback(QByteArray gif) { fallback_ = std::move(gif); }

    QString FileName() const { return fileName_; }
    // Loads the animation from `path` (or the fallback). Returns false when neither holds a
    // playable animation.
    bool SetFileName(const QString& path);

    // True when the animation came from the fallback copy rather than the file.
    bool UsingFallback() const { return usingFallback_; }
    QMovie* Movie() const { return movie_.get(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    bool Play(const QByteArray& gif);

    QString fileName_;
    QByteArray fallback_;
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QMovie> movie_;
    bool usingFallback_ = false;
};

}  // namespace quillet
