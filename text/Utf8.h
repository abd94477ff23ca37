#pragma once

// UTF-8 <-> UTF-16 through ICU, and the checked sizes ICU's int32 lengths need.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// A size handed to ICU, which counts in int32. Throws std::length_error when it does not fit.
std::int32_t IcuLength(std::size_t size);

// The most UTF-8 bytes `units` UTF-16 code units can take (3 each; a surrogate pair takes 4
// for its 2 units). Throws std::length_error on overflow.
std::size_t MaxUtf8Bytes(std::size_t units);

// Strict UTF-8 to UTF-16: an overlong form, an encoded surrogate, a code point above U+10FFFF,
// a stray continuation byte or a sequence cut short refuses the text. On failure returns
// nullopt and, when badOffset is given, sets it to the offset of the first byte that is not
// part of a valid sequence. Throws std::length_error for more than 2^31 - 1 bytes.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes, std::size_t* badOffset = nullptr);

// Strict UTF-16 to UTF-8: an unpaired surrogate refuses the text.
std::optional<std::string> EncodeUtf8(std::u16string_view text);

// UTF-16 to UTF-8 with every unpaired surrogate written as U+FFFD, for output that must not
// fail (results, messages). Throws std::length_error when the UTF-8 could pass 2^31 - 1 bytes.
std::string EncodeUtf8WithReplacement(std::u16string_view text);

// A file or folder name (or any text from outside) as a message shows it on a terminal: each
// byte of a control character (C0, DEL, and C1 in its UTF-8 form) and each byte that is not
// part of valid UTF-8 is written \xNN in lower-case hex (ESC as \x1b), so the name cannot
// carry an escape sequence to the terminal; everything else stays as it is.
std::string EscapeControls(std::string_view bytes);

}  // namespace quillet
