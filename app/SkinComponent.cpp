#include "app/SkinComponent.h"

#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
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

int SkinLabel::ControlBaseline() const {
    // The place where the control draws its text: lists and edit boxes centre one line of
    // their font in that rectangle.
    QRect field;
    if (const auto* combo = qobject_cast<const QComboBox*>(control_.data())) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                               QStyle::SC_ComboBoxEditField, combo);
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control_.data())) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(
                                                  QStyle::PM_DefaultFrameWidth, &option, edit)
                                            : 0;
        field = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        field = field.marginsRemoved(edit->textMargins());
    } else {
        return -1;
    }
    const QFontMetrics theirs(control_->font());
    return control_->y() - y() + field.top() + (field.height() - theirs.height() + 1) / 2 +
           theirs.ascent();
}

void SkinLabel::paintEvent(QPaintEvent* event) {
    const int baseline =
        control_ && control_->parentWidget() == parentWidget() ? ControlBaseline() : -1;
    if (baseline < 0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(QPoint(contentsRect().left(), baseline), text());
}

}  // namespace quillet
