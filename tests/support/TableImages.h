#pragma once

#include <gtest/gtest.h>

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

  private:
    std::vector<std::uint64_t> words_;
    std::size_t size_;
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
