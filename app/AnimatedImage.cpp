#include "app/AnimatedImage.h"

#include <QFile>

namespace quillet {

AnimatedImage::AnimatedImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

AnimatedImage::~AnimatedImage() {
    // The movie reads from the buffer; it must go first.
    setMovie(nullptr);
    movie_.reset();
}

bool AnimatedImage::SetFileName(const QString& path) {
    fileName_ = path;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray gif = file.readAll();
        if (file.error() == QFileDevice::NoError && Play(gif)) {
            usingFallback_ = false;
            return true;
        }
    }
    usingFallback_ = true;
    return Play(fallback_);
}

bool AnimatedImage::Play(const QByteArray& gif) {
    setMovie(nullptr);
    movie_.reset();
    buffer_.reset();
    bytes_ = gif;
    if (bytes_.isEmpty()) return false;

    buffer_ = std::make_unique<QBuffer>(&bytes_);
    buffer_->open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(buffer_.get(), QByteArray("gif"));
    if (!movie_->isValid()) {
        movie_.reset();
        buffer_.reset();
        return false;
    }
    movie_->setCacheMode(QMovie::CacheAll);
    setMovie(movie_.get());
    if (isVisible()) movie_->start();
    return true;
}

void AnimatedImage::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (movie_) movie_->start();
}

void AnimatedImage::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    if (movie_) movie_->stop();
}

}  // namespace quillet
