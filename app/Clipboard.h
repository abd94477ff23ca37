#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace quillet {

// The clipboard as the context menu's commands use it, plain text only. A window can be
// given other functions, for example one that fails.
struct ClipboardAccess {
    // Empties the clipboard.
    std::function<void()> clear;
    // Puts `text` on the clipboard; false when it did not get there.
    std::function<bool(const QString& text)> put;
    // The clipboard's text ("" when it holds none); nullopt when it cannot be read.
    std::function<std::optional<QString>()> read;
};

// The application's clipboard.
ClipboardAccess SystemClipboard();

}  // namespace quillet
