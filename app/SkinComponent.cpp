#include "app/SkinComponent.h"

#include <QFile>
#include <QWidget>

namespace quillet {

bool SkinComponent::LoadSkin(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            styleSheet_ = QString::fromUtf8(bytes);
            usingFallback_ = false;
            return true;
        }
    }
    styleSheet_ = QString::fromUtf8(fallback_);
    usingFallback_ = true;
    return !fallback_.isEmpty();
}

void SkinComponent::ApplySkin(QWidget* window) const {
    if (window) window->setStyleSheet(styleSheet_);
}

SkinLabel::SkinLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace quillet
