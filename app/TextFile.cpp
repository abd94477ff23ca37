#include "app/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <new>
#include <string_view>

#include "app/Chinese.h"
#include "text/StreamCodecs.h"

namespace quillet {

namespace {

const QString kNotText = QStringLiteral(
    "这不是文本文件：其中有二进制数据（例如 NUL 字节）。\n"
    "没有 BOM 的 UTF-16 文件也会这样显示，请把它另存为 UTF-8 再导入。");
const QString kUnknownEncoding = QStringLiteral(
    "无法识别文件的编码。能导入的编码：UTF-8、带 BOM 的 UTF-16、GB18030（含 GBK）。\n"
    "请把文件另存为 UTF-8 再导入。");

bool HasUnpairedSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

// Control characters that do not occur in text: everything below U+0020 except TAB, LF,
// VT, FF, CR, and the end-of-file mark and escape that old editors leave in text files.
bool HasBinaryCharacter(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20) continue;
        if (u == 0x09 || u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x1A ||
            u == 0x1B) {
            continue;
        }
        return true;
    }
    return false;
}

// GB18030 gives user-defined code points (the private use area) to byte pairs that no
// standard character has. Text in some other legacy encoding that happens to decode as
// GB18030 lands there; genuine Chinese text practically never does.
bool HasPrivateUseCharacter(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) return true;
    }
    return false;
}

DecodedText Refuse(const QString& problem) { return DecodedText{std::nullopt, problem}; }

}  // namespace

DecodedText DecodeTextFile(const QByteArray& bytes) {
    QString text;
    const bool le = bytes.startsWith("\xFF\xFE");
    const bool be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        if (bytes.size() % 2 != 0) return Refuse(kUnknownEncoding);
        QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        text = decoder(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError() || HasUnpairedSurrogate(text)) return Refuse(kUnknownEncoding);
    } else {
        if (bytes.contains('\0')) return Refuse(kNotText);
        // quillet-convert's decoders, the whole file as one piece: a byte-order mark skipped,
        // line breaks made CR LF (the box takes any).
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        std::u16string_view decoded;
        if (Utf8Reader utf8; utf8.Decode(view, /*last=*/true, decoded)) {
            text = QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size()));
        } else {
            // Strict: any byte sequence that is not GB18030 refuses the whole file.
            Gb18030Reader gb18030;
            if (!gb18030.Decode(view, /*last=*/true, decoded)) return Refuse(kUnknownEncoding);
            text = QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size()));
            if (HasPrivateUseCharacter(text)) return Refuse(kUnknownEncoding);
        }
    }
    if (text.startsWith(QChar(QChar::ByteOrderMark))) text.remove(0, 1);
    if (HasBinaryCharacter(text)) return Refuse(kNotText);
    return DecodedText{std::move(text), {}};
}

namespace {

// The refusal of a file of `bytes` bytes, in exact figures: the limit is a whole number of
// MB, and a file only a little larger must not read as "16.0 MB" against "16 MB".
QString TooLarge(qint64 bytes) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    return QStringLiteral("文件太大：%1 字节，最多能导入 %2 字节（%3 MB）。")
        .arg(chinese.toString(bytes), chinese.toString(kMaxTextFileBytes))
        .arg(kMaxTextFileBytes / (1024 * 1024));
}

}  // namespace

DecodedText ReadTextFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return Refuse(QStringLiteral("这是一个文件夹，不是文件。"));
    if (!info.exists()) return Refuse(QStringLiteral("文件不存在。"));
    if (info.size() > kMaxTextFileBytes) {
        return Refuse(TooLarge(info.size()));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refuse(QStringLiteral("文件无法读取：%1").arg(ExplainFileError(file.errorString())));
    }
    try {
        // Read no more than the limit, even if the file has grown since it was measured.
        const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
        if (file.error() != QFileDevice::NoError) {
            return Refuse(
                QStringLiteral("文件无法读取：%1").arg(ExplainFileError(file.errorString())));
        }
        if (bytes.size() > kMaxTextFileBytes) {
            return Refuse(TooLarge(std::max(file.size(), qint64(bytes.size()))));
        }
        return DecodeTextFile(bytes);
    } catch (const std::bad_alloc&) {
        return Refuse(QStringLiteral("内存不足，文件无法导入。"));
    }
}

QByteArray EncodeTextFile(const QString& text) {
    if (text.isEmpty()) return {};
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<QString> WriteTextFile(const QString& path, const QString& text) {
    if (QFileInfo(path).isDir()) return QStringLiteral("这是一个文件夹。");
    QSaveFile file(path);
    // Never write into the target itself: a failure must leave an earlier file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return ExplainFileError(file.errorString());
    QByteArray bytes;
    try {
        bytes = EncodeTextFile(text);
    } catch (const std::bad_alloc&) {
        file.cancelWriting();
        return QStringLiteral("内存不足。");
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = ExplainFileError(file.errorString());
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return ExplainFileError(file.errorString());
    return std::nullopt;
}

}  // namespace quillet
