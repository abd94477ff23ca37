#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

// The mark the passes write after each syllable and the marking pass after each hanzi: the
// tables' " @$" is compiled to " " + kSyllableMark (MarkingPasses), so the user's own "@" and
// "$" are only text. A source may hold U+FFFF too; ConversionStream cuts the source around it
// and tells the layout where it stands in the converted text (LineLayout::AddSourceMark), so it
// is text as well. A table that holds U+FFFF is refused.
inline constexpr char16_t kSyllableMark = u'\uFFFF';
// What follows each syllable of the converted text.
inline constexpr std::u16string_view kSpacedMark = u" \uFFFF";

// The position of the next kSyllableMark at or after i, or n. Looks at eight code units at a
// time where the processor has SSE2, else at four.
inline std::size_t FindMark(const char16_t* data, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
    const __m128i mark = _mm_set1_epi16(static_cast<short>(kSyllableMark));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(units, mark));
        if (found != 0) return i + static_cast<std::size_t>(__builtin_ctz(found)) / 2;
    }
#else
    for (; i + 4 <= n; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        const std::uint64_t x = ~word;  // a unit that is U+FFFF becomes 0
        if (((x - 0x0001000100010001ull) & ~x & 0x8000800080008000ull) != 0) break;
    }
#endif
    for (; i < n; ++i)
        if (data[i] == kSyllableMark) return i;
    return n;
}

}  // namespace quillet
