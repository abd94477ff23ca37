// A table image that is damaged is refused with a message, or, where the damage leaves it
// consistent, converts without reading outside it (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/MarkingPasses.h"
#include "engine/TableImage.h"
#include "support/Fixtures.h"
#include "support/TableImages.h"

namespace quillet {
namespace {

using testing::ImageCopy;

std::vector<std::uint8_t> SmallImage() {
    const MarkingPasses passes(testing::SmallDictionary());
    EXPECT_TRUE(passes.Problems().empty());
    return TableImage::Write(passes);
}

// Every key of the small dictionary and what surrounds keys.
const std::u16string kProbe =
    u"中华人民共和国你好世界再见朋友爱国主义女儿仿佛行暴略 a@$\r\n中华人民共和国爱国 共和";

TEST(TableImage, HeaderDamageIsRefusedWithItsMessage) {
    const std::vector<std::uint8_t> good = SmallImage();
    struct Case {
        const char* what;
        std::size_t size;  // bytes kept
        std::size_t at;    // byte changed (SIZE_MAX: none)
        const char* message;
    };
    const Case cases[] = {
        {"empty", 0, SIZE_MAX, "shorter than its header"},
        {"header cut", 40, SIZE_MAX, "shorter than its header"},
        {"last byte missing", good.size() - 1, SIZE_MAX, "its header says"},
        {"signature", good.size(), 0, "signature"},
        {"version", good.size(), 8, "version"},
        {"byte order", good.size(), 12, "byte order"},
        {"size", good.size(), 16, "its header says"},
        {"array count", good.size(), 24, "too many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageCopy image(std::span<const std::uint8_t>(good).first(c.size));
        if (c.at != SIZE_MAX) image.data()[c.at] ^= 0x40;
        std::string error;
        EXPECT_FALSE(TableImage::Open(image.bytes(), error));
        EXPECT_NE(error.find("the table image is damaged: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The image must lie at an 8-byte boundary: arrays are read where they lie.
    ImageCopy shifted(std::vector<std::uint8_t>(good.size() + 1));
    std::memcpy(shifted.data() + 1, good.data(), good.size());
    std::string error;
    EXPECT_FALSE(TableImage::Open(shifted.bytes().subspan(1), error));
    EXPECT_NE(error.find("aligned"), std::string::npos) << error;
}

// Each byte of the image that holds something (and every 4093rd zero or all-ones filler, such
// as a free edge slot or a character without a row) damaged in a few ways: the image is
// refused with a message, or it opens and converts without touching memory outside the
// image and its results.
TEST(TableImage, DamagedContentIsRefusedOrHarmless) {
    const std::vector<std::uint8_t> good = SmallImage();
    ImageCopy image(good);
    int refused = 0, opened = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        if ((good[at] == 0x00 || good[at] == 0xFF) && at % 4093 != 0) continue;
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            image.data()[at] = good[at] ^ flip;
            std::string error;
            const auto passes = TableImage::Open(image.bytes(), error);
            if (!passes) {
                ASSERT_EQ(error.rfind("the table image is damaged: ", 0), 0u) << error;
                ++refused;
                continue;
            }
            ++opened;
            for (const bool toned : {false, true}) passes->ConvertWordsThenChars(kProbe, toned);
            passes->MarkHanzi(kProbe);
            passes->ConvertWordsPYSD(kProbe);
            passes->ConvertCharsPY(kProbe);
        }
        image.data()[at] = good[at];
    }
    // Both outcomes occur: header and directory damage is refused, a changed reading opens.
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace quillet
