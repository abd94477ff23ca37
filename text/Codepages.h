#pragma once

// Code page 936 (GBK, ICU's "windows-936") and GB18030 <-> UTF-16, strictly: malformed or
// unmappable input is reported instead of substituted, so a damaged table or a name that
// cannot be written never turns silently into different text.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct UConverter;

namespace quillet {

// The bad-byte offset of a decoding that failed without reaching a bad byte (the converter
// could not be opened).
inline constexpr std::size_t kUnknownOffset = static_cast<std::size_t>(-1);

// Decode; on failure return nullopt and, when badOffset is given, set it to the offset of the
// first byte that is not part of a valid sequence (a sequence cut short by the end of the
// bytes counts from its first byte). DecodeGb18030 also reads code page 936 text: the one
// single byte the two differ on, 0x80, is the euro sign in code page 936 and no character in
// GB18030, so a 0x80 where a character starts reads as U+20AC. 0xFF stays refused (no
// character in either: GB18030 has none, ICU's code page 936 a private-use code point).
std::optional<std::u16string> DecodeCp936(std::string_view bytes, std::size_t* badOffset = nullptr);
std::optional<std::u16string> DecodeGb18030(std::string_view bytes,
                                            std::size_t* badOffset = nullptr);

struct ConverterCloser {
    void operator()(UConverter* converter) const;
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// The converter DecodeGb18030 reads with, for input that comes in pieces: GB18030 to UTF-16,
// 0x80 as U+20AC, stopping at any other bad sequence. Null when ICU lacks the table.
ConverterPtr OpenGb18030Decoder();

// After `converter` stopped at a bad sequence while converting to UTF-16: how many of the
// bytes it has taken from its input lie from the start of that sequence on (the sequence, and
// bytes after it that it holds to read again), so that the sequence starts that many bytes
// before the end of what it has taken, wherever the input was cut into pieces.
std::size_t BytesTakenFromBadSequence(UConverter* converter);

// Encode; return nullopt unless the bytes decode back to exactly text: a character with no
// form in the code page, an unpaired surrogate or a character the converter would drop or
// change refuses the whole text.
std::optional<std::string> EncodeCp936(std::u16string_view text);
std::optional<std::string> EncodeGb18030(std::u16string_view text);

}  // namespace quillet
