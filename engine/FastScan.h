#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillet {

// Whole-array scans done when the table image is opened, with the CPU's 256-bit vector
// instructions where it has them (AVX2, found at run time) and plain C++ elsewhere; both
// give the same results.
enum class ScanCode { kFastest, kPortable };

// True when kFastest uses the vector instructions on this CPU.
bool ScanHasVectorCode();

// The checksum of a table image, `bytes`, whose size is a multiple of 64. The image is read as
// 64-byte blocks of eight 64-bit words in the machine's byte order; each of the eight lanes
// keeps two running sums (modulo 2^64), the sum of its words and the sum of those sums, so
// that a changed word changes the first and a word moved to another block the second; the
// sixteen sums and the size are then mixed into 64 bits. The eight bytes at `skipped` (a
// multiple of 8: where the image keeps its checksum) are read as zero.
std::uint64_t ImageChecksum(std::span<const std::uint8_t> bytes, std::size_t skipped,
                            ScanCode code = ScanCode::kFastest);

// True when some unit of `text` lies in [lo, hi].
bool HasUnitIn(std::span<const char16_t> text, char16_t lo, char16_t hi,
               ScanCode code = ScanCode::kFastest);

}  // namespace quillet
