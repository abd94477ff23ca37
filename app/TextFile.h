#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quillet {

// Plain-text files of the two boxes.
//
// Reading recognises, in this order: UTF-16 with a byte-order mark (little or big endian),
// UTF-8 with or without a byte-order mark, and otherwise GB18030 (which includes GBK, code
// page 936). A file that fits none of them, or holds binary data, is refused rather than
// shown as garbled text.
//
// Writing produces UTF-8 with a byte-order mark (none for an empty text) and the text's own
// line breaks.

// Files larger than this are refused on import: the box would take too long to take them in.
inline constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;

struct DecodedText {
    std::optional<QString> text;  // the file's text, without a byte-order mark
    QString problem;              // why there is no text, for the user
};

// Decodes the bytes of a text file as described above.
DecodedText DecodeTextFile(const QByteArray& bytes);

// Reads and decodes the file at `path`: refuses folders, unreadable files and files larger
// than kMaxTextFileBytes before reading them.
DecodedText ReadTextFile(const QString& path);

// The bytes that an export writes for `text`.
QByteArray EncodeTextFile(const QString& text);

// Writes `text` to `path` through a temporary file in the same folder that replaces the
// target only once it is complete, so an earlier file survives any failure. Returns the
// reason on failure.
std::optional<QString> WriteTextFile(const QString& path, const QString& text);

}  // namespace quillet
