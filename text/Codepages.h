#pragma once

// Code page 936 (GBK, ICU's "windows-936") and GB18030 <-> UTF-16, strictly: malformed or
// unmappable input is reported instead of substituted, so a damaged table or a name that
// cannot be written never turns silently into different text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The bad-byte offset of a decoding that failed without reaching a bad byte (the converter
// could not be opened).
inline constexpr std::size_t kUnknownOffset = static_cast<std::size_t>(-1);

// Decode; on failure return nullopt and, when badOffset is given, set it to the offset of the
// first byte that is not part of a valid sequence (a sequence cut short by the end of the
// bytes counts from its first byte).
std::optional<std::u16string> DecodeCp936(std::string_view bytes, std::size_t* badOffset = nullptr);
std::optional<std::u16string> DecodeGb18030(std::string_view bytes,
                                            std::size_t* badOffset = nullptr);

// Encode; return nullopt unless the bytes decode back to exactly text: a character with no
// form in the code page, an unpaired surrogate or a character the converter would drop or
// change refuses the whole text.
std::optional<std::string> EncodeCp936(std::u16string_view text);
std::optional<std::string> EncodeGb18030(std::u16string_view text);

}  // namespace quillet
