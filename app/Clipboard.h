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

// `text` with the platform's line ends, as the boxes' own Ctrl+C puts it on the clipboard:
// LF (Qt turns LF into CR LF itself where the platform wants that).
QString WithClipboardLineEnds(QString text);

// The calls as the window makes them: a call that does not succeed, whatever the reason,
// counts as a failure and never ends the program.
bool TryClear(const ClipboardAccess& clipboard);                     // false when it failed
bool TryPut(const ClipboardAccess& clipboard, const QString& text);  // false when it failed
std::optional<QString> TryRead(const ClipboardAccess& clipboard);    // nullopt when it failed

}  // namespace quillet
