#include "engine/FastScan.h"

#include <algorithm>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define QUILLET_SCAN_AVX2 1
#include <immintrin.h>
#endif

// The checksum is written here rather than taken from a library: the image is 10 MB and is
// checked every time a program starts, within about one instruction per 10 bytes. CRC32C with
// the CPU's crc32 instruction takes at least one instruction per 8 bytes, and the hashes of
// the usual libraries (xxHash's XXH3 included) several per 16 or 32; two running sums per
// 64-bit lane take two vector additions per 32 bytes.

namespace quillet {

namespace {

constexpr std::size_t kBlock = 64;
constexpr std::size_t kLanes = 8;

struct Sums {
    std::uint64_t words[kLanes] = {};    // per lane: the sum of its words
    std::uint64_t running[kLanes] = {};  // per lane: the sum of those sums after each block
};

void SumPortable(const std::uint8_t* p, std::size_t blocks, Sums& s) {
    for (std::size_t k = 0; k < blocks; ++k, p += kBlock) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * j, sizeof w);
            s.words[j] += w;
            s.running[j] += s.words[j];
        }
    }
}

std::uint16_t LeastOffsetPortable(const char16_t* p, std::size_t n, char16_t lo) {
    std::uint16_t least = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i)
        least = std::min(least, static_cast<std::uint16_t>(p[i] - lo));
    return least;
}

#ifdef QUILLET_SCAN_AVX2
bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

__attribute__((target("avx2"), always_inline)) inline void SumBlock(const std::uint8_t* p,
                                                                    __m256i& w0, __m256i& w1,
                                                                    __m256i& r0, __m256i& r1) {
    w0 = _mm256_add_epi64(w0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    w1 = _mm256_add_epi64(w1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)));
    r0 = _mm256_add_epi64(r0, w0);
    r1 = _mm256_add_epi64(r1, w1);
}

__attribute__((target("avx2"))) void SumAvx2(const std::uint8_t* p, std::size_t blocks, Sums& s) {
    __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.words));
    __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.words + 4));
    __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.running));
    __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.running + 4));
    std::size_t k = 0;
    for (; k + 8 <= blocks; k += 8, p += 8 * kBlock)
        for (std::size_t b = 0; b < 8; ++b) SumBlock(p + b * kBlock, w0, w1, r0, r1);
    for (; k < blocks; ++k, p += kBlock) SumBlock(p, w0, w1, r0, r1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.words), w0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.words + 4), w1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.running), r0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.running + 4), r1);
}

__attribute__((target("avx2"), always_inline)) inline __m256i Load(const char16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The least of c - lo (modulo 2^16) over p[0..n).
__attribute__((target("avx2"))) std::uint16_t LeastOffsetAvx2(const char16_t* p, std::size_t n,
                                                              char16_t lo) {
    // c - lo is computed as (-lo) + c, so that the load folds into the addition.
    const __m256i minusLo = _mm256_set1_epi16(static_cast<short>(-lo));
    __m256i m = _mm256_set1_epi16(-1);
    const char16_t* const end = p + n;
    for (; end - p >= 64; p += 64) {
        const __m256i a = _mm256_min_epu16(_mm256_add_epi16(minusLo, Load(p)),
                                           _mm256_add_epi16(minusLo, Load(p + 16)));
        const __m256i b = _mm256_min_epu16(_mm256_add_epi16(minusLo, Load(p + 32)),
                                           _mm256_add_epi16(minusLo, Load(p + 48)));
        m = _mm256_min_epu16(m, _mm256_min_epu16(a, b));
    }
    for (; end - p >= 16; p += 16) m = _mm256_min_epu16(m, _mm256_add_epi16(minusLo, Load(p)));
    const __m128i half = _mm_min_epu16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
    const auto least = static_cast<std::uint16_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(half)));
    return std::min(least, LeastOffsetPortable(p, static_cast<std::size_t>(end - p), lo));
}
#else
bool HasAvx2() { return false; }
#endif

// splitmix64's finalizer: every input bit reaches every output bit.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

}  // namespace

bool ScanHasVectorCode() { return HasAvx2(); }

std::uint64_t ImageChecksum(std::span<const std::uint8_t> bytes, std::size_t skipped,
                            ScanCode code) {
    static_cast<void>(code);  // one code only where the CPU has no vector code to choose
    const std::size_t whole = bytes.size() / kBlock;
    Sums s;
#ifdef QUILLET_SCAN_AVX2
    if (code == ScanCode::kFastest && HasAvx2())
        SumAvx2(bytes.data(), whole, s);
    else
#endif
        SumPortable(bytes.data(), whole, s);
    std::size_t blocks = whole;
    if (bytes.size() % kBlock != 0) {  // a last part block, as if filled up with zeros
        std::uint8_t last[kBlock] = {};
        std::memcpy(last, bytes.data() + whole * kBlock, bytes.size() % kBlock);
        SumPortable(last, 1, s);
        ++blocks;
    }
    if (skipped % 8 == 0 && skipped + 8 <= bytes.size()) {
        // Take back what the skipped word added: to its lane's sum once, and to the running sum
        // once for its own block and each block after it.
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + skipped, sizeof w);
        const std::size_t lane = skipped % kBlock / 8;
        s.words[lane] -= w;
        s.running[lane] -= w * (blocks - skipped / kBlock);
    }
    std::uint64_t h = Mix(bytes.size());
    for (std::size_t j = 0; j < kLanes; ++j) {
        h = Mix(h ^ s.words[j]);
        h = Mix(h ^ s.running[j]);
    }
    return h;
}

bool HasUnitIn(std::span<const char16_t> text, char16_t lo, char16_t hi, ScanCode code) {
    static_cast<void>(code);
    if (text.empty() || hi < lo) return false;
    std::uint16_t least;
#ifdef QUILLET_SCAN_AVX2
    if (code == ScanCode::kFastest && HasAvx2())
        least = LeastOffsetAvx2(text.data(), text.size(), lo);
    else
#endif
        least = LeastOffsetPortable(text.data(), text.size(), lo);
    return least <= static_cast<std::uint16_t>(hi - lo);
}

}  // namespace quillet
