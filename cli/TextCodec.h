// The text conversions of quillet-convert around the engine: line breaks, and the UTF-8
// result written in pieces. The engine works on UTF-16 with CR LF line breaks; the plain
// UTF-8 codec is text/Utf8.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillet::cli {

// Every line break of the text, CR LF, a lone CR or a lone LF, as CR LF.
std::u16string ToCrLfLineBreaks(std::u16string_view text);

// How many UTF-16 units WriteUtf8 encodes at once, unless told otherwise.
inline constexpr std::size_t kPieceUnits = std::size_t{1} << 16;

// Writes the text to `sink` as UTF-8, every line break (CR LF, a lone CR or a lone LF) as
// `lineEnd`, in pieces of about pieceUnits UTF-16 units: a piece is never cut inside a
// surrogate pair or a CR LF, so the bytes do not depend on pieceUnits. An unpaired surrogate
// is written as U+FFFD. Stops and returns false as soon as the sink returns false.
bool WriteUtf8(std::u16string_view text, std::u16string_view lineEnd,
               const std::function<bool(std::string_view)>& sink,
               std::size_t pieceUnits = kPieceUnits);

}  // namespace quillet::cli
