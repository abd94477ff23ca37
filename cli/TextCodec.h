// The text conversions of quillet-convert around the engine: UTF-8 in and out, and line
// breaks. The engine works on UTF-16 with CR LF line breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::cli {

// A size handed to ICU, which counts in int32. Throws std::length_error when it does not fit.
std::int32_t IcuLength(std::size_t size);

// The most UTF-8 bytes `units` UTF-16 code units can take (3 each; a surrogate pair takes 4
// for its 2 units). Throws std::length_error on overflow.
std::size_t MaxUtf8Bytes(std::size_t units);

// Strict UTF-8 to UTF-16. On invalid UTF-8 returns nullopt and sets badOffset to the offset
// of the first byte that is not part of a valid sequence.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes, std::size_t& badOffset);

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
