#include "app/AssetFiles.h"

#include <QFile>
#include <QFileInfo>

namespace quillet {

std::optional<QString> WriteAssetFile(const QString& path, std::span<const std::uint8_t> bytes) {
    if (QFileInfo::exists(path)) QFile::remove(path);  // a failure is mended by Truncate below
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        return file.errorString();
    }
    if (!file.flush()) return file.errorString();
    file.close();
    if (file.error() != QFileDevice::NoError) return file.errorString();
    return std::nullopt;
}

std::optional<QString> DeleteAssetFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    if (!file.remove()) return file.errorString();
    return std::nullopt;
}

}  // namespace quillet
