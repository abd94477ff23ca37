#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace quillet {

// The key filter of the items-per-line box. Lets a typed character through when it is one
// of `allowed` (compared without regard to case) or, with allowBackspace, the Backspace
// character (code 8). Returns `code` for a character that passes; otherwise calls `beep`
// (when given) and returns 0, which discards the keystroke.
//
// `code` is the UTF-16 code unit of the typed character. Every character the window can
// receive arrives as Unicode, so no code page stands between the key and the comparison.
std::int16_t FilterKey(std::int16_t code, std::u16string_view allowed, bool allowBackspace,
                       const std::function<void()>& beep = {});

}  // namespace quillet
