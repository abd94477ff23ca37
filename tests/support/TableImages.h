#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/MarkingPasses.h"
#include "engine/TableImage.h"

namespace quillet::testing {

// A table image held as the programs hold theirs: aligned, and alive as long as the passes
// opened from it.
class ImageCopy {
  public:
    explicit ImageCopy(std::span<const std::uint8_t> bytes)
        : words_((bytes.size() + 7) / 8), size_(bytes.size()) {
        if (!bytes.empty()) std::memcpy(words_.data(), bytes.data(), bytes.size());
    }
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(words_.data()); }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(words_.data()), size_};
    }

    // The field of type T at byte `at`.
    template <typename T>
    T Get(std::size_t at) const {
        T value;
        std::memcpy(&value, bytes().data() + at, sizeof value);
        return value;
    }
    template <typename T>
    void Put(std::size_t at, T value) {
        std::memcpy(data() + at, &value, sizeof value);
    }
    // The byte offset of the first occurrence of `units` as the image stores text, or npos.
    std::size_t Find(std::u16string_view units) const {
        const auto* first = reinterpret_cast<const std::uint8_t*>(units.data());
        const auto found = std::search(bytes().begin(), bytes().end(), first,
                                       first + units.size() * sizeof(char16_t));
        return found == bytes().end() ? std::string::npos
                                      : static_cast<std::size_t>(found - bytes().begin());
    }

  private:
    std::vector<std::uint64_t> words_;
    std::size_t size_;
};

// Where the fields of an image's directory lie, in bytes from its start: the header, then a
// record per matcher, then a record per array.
struct ImageLayout {
    static constexpr std::size_t kArrayCount = 24, kTrieCount = 28, kOneScan = 32, kKeyChars = 36;
    // The record of pass p (0 marking, 1 toneless words, 2 toned words, 3 toneless characters,
    // 4 toned characters): the index of its matcher, its readings, its rows, its character
    // table (int32 each), the room it reserves per character (uint64), its pair table and a
    // reserved field (int32 each).
    static constexpr std::size_t Pass(std::size_t p) { return 40 + 32 * p; }
    static constexpr std::size_t kTrie = 0, kPool = 4, kSpans = 8, kTable = 12, kMaxGrowth = 16,
                                 kPairs = 24;
    static constexpr std::size_t kChecksum = 200;  // uint64
    // The record of the readings: the indexes of its hanzi, reading table, readings, syllable
    // table and syllables, then a reserved field (int32 each).
    static constexpr std::size_t kReadings = 208;
    static constexpr std::size_t kHeaderSize = 232;
    static constexpr std::size_t kTrieRecordSize = 24, kArrayRecordSize = 24;
    // The record of array i (offset and count as uint64, element size and a reserved uint32).
    static std::size_t Array(const ImageCopy& image, std::size_t i) {
        return kHeaderSize + image.Get<std::uint32_t>(kTrieCount) * kTrieRecordSize +
               i * kArrayRecordSize;
    }
};

// Every pass of `a` and `b` gives the same result on `text`, alone and chained.
inline void ExpectSameConversions(const MarkingPasses& a, const MarkingPasses& b,
                                  std::u16string_view text) {
    EXPECT_EQ(a.MarkHanzi(text), b.MarkHanzi(text));
    EXPECT_EQ(a.ConvertWordsPY(text), b.ConvertWordsPY(text));
    EXPECT_EQ(a.ConvertWordsPYSD(text), b.ConvertWordsPYSD(text));
    EXPECT_EQ(a.ConvertCharsPY(text), b.ConvertCharsPY(text));
    EXPECT_EQ(a.ConvertCharsPYSD(text), b.ConvertCharsPYSD(text));
    for (const bool toned : {false, true})
        EXPECT_EQ(a.ConvertWordsThenChars(text, toned).view(),
                  b.ConvertWordsThenChars(text, toned).view());
}

}  // namespace quillet::testing
