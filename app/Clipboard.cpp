#include "app/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillet {

ClipboardAccess SystemClipboard() {
    ClipboardAccess access;
    access.clear = [] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    };
    access.put = [](const QString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        clipboard->setText(text);
        // Qt reports no failure of its own (another program may hold the clipboard open);
        // reading the text back tells whether it arrived. Some platforms hand line breaks
        // back in another form, so those do not count.
        auto withoutCr = [](QString t) { return t.remove(QLatin1Char('\r')); };
        return withoutCr(clipboard->text()) == withoutCr(text);
    };
    access.read = []() -> std::optional<QString> {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return std::nullopt;
        const QMimeData* data = clipboard->mimeData();
        if (!data) return std::nullopt;
        return data->hasText() ? data->text() : QString();
    };
    return access;
}

QString WithClipboardLineEnds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

bool TryClear(const ClipboardAccess& clipboard) {
    try {
        clipboard.clear();
        return true;
    } catch (...) {
        return false;
    }
}

bool TryPut(const ClipboardAccess& clipboard, const QString& text) {
    try {
        return clipboard.put(text);
    } catch (...) {
        return false;
    }
}

std::optional<QString> TryRead(const ClipboardAccess& clipboard) {
    try {
        return clipboard.read();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace quillet
