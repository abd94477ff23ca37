#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillet {

// Code page 936 (GBK) <-> UTF-16 through ICU's "windows-936" converter. Both directions
// report malformed or unmappable input instead of substituting, so a damaged table or a
// name that cannot be written never turns silently into different text.

// Decodes; on failure returns nullopt and, when errorOffset is given, the offset of the
// first bad byte (or -1 when unknown).
std::optional<std::u16string> DecodeCp936(std::span<const std::uint8_t> bytes,
                                          std::int64_t* errorOffset = nullptr);

// Encodes; returns nullopt unless the bytes decode back to exactly text: a character with no
// code page 936 form, an unpaired surrogate or a character the converter would drop or
// change refuses the whole text.
std::optional<std::string> EncodeCp936(std::u16string_view text);

}  // namespace quillet
