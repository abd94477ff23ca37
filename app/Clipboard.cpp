#include "app/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillet {

namespace {

bool SameButForCr(QStringView a, QStringView b) {
    qsizetype i = 0, j = 0;
    for (;;) {
        while (i < a.size() && a[i] == u'\r') ++i;
        while (j < b.size() && b[j] == u'\r') ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i++] != b[j++]) return false;
    }
}

}  // namespace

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
        // back in another form, so CRs do not count. The comparison makes no copies: a
        // result of tens of megabytes is compared in place.
        const QString back = clipboard->text();
        return back == text || SameButForCr(back, text);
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
    // In place, in one pass: QString::replace moves the rest of the string once per thousand
    // matches, which took many seconds on a result of tens of megabytes.
    const qsizetype first = text.indexOf(QLatin1String("\r\n"));
    if (first < 0) return text;
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype out = first;
    for (qsizetype in = first; in < size; ++in) {
        if (data[in] == u'\r' && in + 1 < size && data[in + 1] == u'\n') continue;
        data[out++] = data[in];
    }
    text.truncate(out);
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
