#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace quillet {

// The asset files that the window writes beside the program at start and deletes when it
// closes.

// Writes `bytes` to `path`, byte for byte. An existing file is deleted first; if it cannot
// be deleted it is opened and truncated, so no tail of an older, longer file survives.
// Returns the reason when the file could not be written completely.
std::optional<QString> WriteAssetFile(const QString& path, std::span<const std::uint8_t> bytes);

// Deletes `path` when such a file exists. Returns the reason when it exists and cannot be
// deleted.
std::optional<QString> DeleteAssetFile(const QString& path);

}  // namespace quillet
