// A table image that is damaged is refused with a message, or, where the damage leaves it
// consistent, converts without reading outside it (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "engine/FastScan.h"
#include "engine/HanziReadings.h"
#include "engine/MarkingPasses.h"
#include "engine/TableImage.h"
#include "support/Fixtures.h"
#include "support/TableImages.h"

namespace quillet {
namespace {

using testing::ImageCopy;

// The readings of a few hanzi of the small dictionary, one outside the BMP.
HanziReadings SmallReadings() {
    return HanziReadings({{U'人', {u"rén"}},
                          {U'和', {u"hé", u"hè", u"huó", u"huo"}},
                          {U'行', {u"xíng", u"háng"}},
                          {U'𠀀', {u"hē"}}});
}

// The small dictionary with a hanzi beyond the Basic Multilingual Plane, whose key is a pair.
PinyinDictionary SmallDictionaryWithPair() {
    PinyinDictionary d = testing::SmallDictionary();
    d.DistinctWord.push_back(u"𠀀");
    d.OnlyWordPY.push_back(u"He");
    d.OnlyWordPYSD.push_back(u"Hē");
    d.DistinctWordLastIndex += 1;
    return d;
}

std::vector<std::uint8_t> SmallImage() {
    const MarkingPasses passes(SmallDictionaryWithPair());
    EXPECT_TRUE(passes.Problems().empty());
    return TableImage::Write(passes, SmallReadings());
}

// The readings of every hanzi of the probe and of the characters around them, as one text.
std::u16string AllReadings(const HanziReadings& readings) {
    std::u16string out;
    for (const char32_t c : {U'人', U'和', U'行', U'𠀀', U'中', U'\0', U'\U0010FFFF', U'a'}) {
        for (const std::u16string_view r : readings.Of(c)) out += std::u16string(r) + u" ";
        out += u"|";
    }
    return out;
}

TEST(TableImage, CarriesTheReadingsOfEveryHanzi) {
    const ImageCopy image(SmallImage());
    std::string error;
    HanziReadings readings;
    ASSERT_TRUE(TableImage::Open(image.bytes(), error, &readings)) << error;
    EXPECT_EQ(AllReadings(readings), AllReadings(SmallReadings()));
    EXPECT_EQ(AllReadings(readings), u"rén |hé hè huó huo |xíng háng |hē |||||");
    // An image without readings opens with none.
    const ImageCopy bare(TableImage::Write(MarkingPasses(testing::SmallDictionary())));
    ASSERT_TRUE(TableImage::Open(bare.bytes(), error, &readings)) << error;
    EXPECT_EQ(readings.size(), 0u);
    EXPECT_TRUE(readings.Of(U'行').empty());
}

// Every key of the small dictionary and what surrounds keys.
const std::u16string kProbe =
    u"中华人民共和国你好世界再见朋友爱国主义女儿仿佛行暴略 a@$\r\n中华人民共和国爱国 共和𠀀\xD840"
    u"𠀀";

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
        {"array count", good.size(), 24, "its checksum does not match its content"},
        {"a reading", good.size(), good.size() - 64 * 5, "its checksum does not match"},
        {"the checksum", good.size(), testing::ImageLayout::kChecksum, "its checksum"},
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

// Opens an image without its checksum, as only tests do: the checks of its structure alone
// must refuse whatever would make a conversion go wrong.
std::optional<MarkingPasses> OpenUnchecked(std::span<const std::uint8_t> image,
                                           std::string& error) {
    return TableImage::OpenWithoutChecksum(image, error);
}

// Every pass and both one-scan conversions over the probe: nothing may abort or read outside
// the image and the results (the sanitizer build checks that).
void ConvertProbe(const MarkingPasses& passes) {
    for (const bool toned : {false, true}) passes.ConvertWordsThenChars(kProbe, toned);
    passes.MarkHanzi(kProbe);
    passes.ConvertWordsPY(kProbe);
    passes.ConvertWordsPYSD(kProbe);
    passes.ConvertCharsPY(kProbe);
    passes.ConvertCharsPYSD(kProbe);
}

// Each byte of the image that holds something (and every 4093rd zero or all-ones filler, such
// as a free edge slot or a character without a row) damaged in a few ways: the checksum
// refuses the image; without it, the other checks refuse it with a message, or it opens and
// converts without touching memory outside the image and its results.
TEST(TableImage, DamagedContentIsRefusedOrHarmless) {
    const std::vector<std::uint8_t> good = SmallImage();
    ImageCopy image(good);
    int refused = 0, opened = 0, passedTheChecksum = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        if ((good[at] == 0x00 || good[at] == 0xFF) && at % 4093 != 0) continue;
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            image.data()[at] = good[at] ^ flip;
            std::string error;
            passedTheChecksum += TableImage::Open(image.bytes(), error).has_value();
            HanziReadings readings;
            const auto passes = TableImage::OpenWithoutChecksum(image.bytes(), error, &readings);
            if (!passes) {
                ASSERT_EQ(error.rfind("the table image is damaged: ", 0), 0u) << error;
                ++refused;
                continue;
            }
            ++opened;
            ConvertProbe(*passes);
            AllReadings(readings);
        }
        image.data()[at] = good[at];
    }
    EXPECT_EQ(passedTheChecksum, 0);
    // Without it both outcomes occur: header and directory damage is refused, a changed
    // reading opens.
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

// Where the array of the readings that the field at byte `field` of their record names lies.
std::size_t ReadingsArray(const ImageCopy& image, std::size_t field) {
    using L = testing::ImageLayout;
    const auto index = image.Get<std::int32_t>(L::kReadings + field);
    return static_cast<std::size_t>(
        image.Get<std::uint64_t>(L::Array(image, static_cast<std::size_t>(index))));
}

// Where the array that the field at byte `field` of the record of pass p names lies.
std::size_t PassArray(const ImageCopy& image, std::size_t p, std::size_t field) {
    using L = testing::ImageLayout;
    const auto index = image.Get<std::int32_t>(L::Pass(p) + field);
    return static_cast<std::size_t>(
        image.Get<std::uint64_t>(L::Array(image, static_cast<std::size_t>(index))));
}

// Fields that disagree with each other or with the arrays they name, each of which a run or a
// lookup of readings would otherwise use: refused by the checks of the structure alone.
TEST(TableImage, InconsistentFieldsAreRefusedWithoutTheChecksum) {
    using L = testing::ImageLayout;
    const ImageCopy good(SmallImage());
    struct Case {
        const char* what;
        std::function<void(ImageCopy&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"toned character pass without its character table",
         [](ImageCopy& i) { i.Put<std::int32_t>(L::Pass(4) + L::kTable, -1); },
         "the toned character pass has readings but no keys"},
        {"toneless word pass without its matcher",
         [](ImageCopy& i) { i.Put<std::int32_t>(L::Pass(1) + L::kTrie, -1); },
         "its records name arrays or matchers out of the order they are written"},
        {"room for 4G units per character",
         [](ImageCopy& i) { i.Put<std::uint64_t>(L::Pass(4) + L::kMaxGrowth, 0xFFFFFFFF); },
         "the toned character pass reserves more room than its longest reading"},
        {"a word reading holding a hanzi the character pass converts",
         [](ImageCopy& i) {
             const std::size_t at = i.Find(u"Gòng");  // first in the toned word readings
             ASSERT_NE(at, std::string::npos);
             i.Put<char16_t>(at, u'中');
         },
         "the toned word pass has a reading with a character the toned character pass converts"},
        {"toneless readings moved by 64 bytes",
         [](ImageCopy& i) {
             const auto pool = i.Get<std::int32_t>(L::Pass(1) + L::kPool);
             const std::size_t record = L::Array(i, static_cast<std::size_t>(pool));
             i.Put<std::uint64_t>(record, i.Get<std::uint64_t>(record) + 64);
         },
         "does not start where the one before it ends"},
        {"hanzi of the readings out of order",
         [](ImageCopy& i) {
             const std::size_t at = ReadingsArray(i, 0);
             const auto first = i.Get<std::uint32_t>(at);
             i.Put(at, i.Get<std::uint32_t>(at + 4));
             i.Put(at + 4, first);
         },
         "the hanzi of the readings are not ascending code points"},
        {"a hanzi of the readings that is a surrogate",
         [](ImageCopy& i) { i.Put<std::uint32_t>(ReadingsArray(i, 0) + 4 * 3, 0xDC00); },
         "the hanzi of the readings are not ascending code points"},
        {"the last hanzi's readings reaching past the readings",
         [](ImageCopy& i) { i.Put<std::uint32_t>(ReadingsArray(i, 4) + 4 * 4, 9); },
         "the reading table of the readings does not match its readings"},
        {"a reading past the last syllable",
         [](ImageCopy& i) { i.Put<std::uint16_t>(ReadingsArray(i, 8) + 2, 0x8123); },
         "a reading names a syllable the readings lack"},
        {"a reading one past the last syllable",
         [](ImageCopy& i) { i.Put<std::uint16_t>(ReadingsArray(i, 8) + 2, 8); },
         "a reading names a syllable the readings lack"},
        {"a syllable's end before its start",
         [](ImageCopy& i) { i.Put<std::uint32_t>(ReadingsArray(i, 12) + 4, 0); },
         "the syllable table of the readings does not match its syllables"},
        {"a syllable with a capital",
         [](ImageCopy& i) {
             const std::size_t at = i.Find(u"xíng");
             ASSERT_NE(at, std::string::npos);
             i.Put<char16_t>(at, u'X');
         },
         "a syllable of the readings holds a character no syllable has"},
        {"an unknown flag", [](ImageCopy& i) { i.Put<std::uint32_t>(L::kOneScan, 4 | 3); },
         "an unknown flag"},
        {"a lead surrogate naming a block the pair table lacks",
         [](ImageCopy& i) { i.Put<std::int32_t>(PassArray(i, 0, L::kTable) + 4 * 0xD840, -3); },
         "the marking pass names a block its pair table lacks"},
        {"a character naming a block",
         [](ImageCopy& i) { i.Put<std::int32_t>(PassArray(i, 0, L::kTable) + 4 * u'a', -2); },
         "the marking pass names a block its pair table lacks"},
        {"a pair row before the rows of single units",
         [](ImageCopy& i) { i.Put<std::int32_t>(PassArray(i, 3, L::kPairs), 0); },
         "the marking pass has rows of pairs before rows of single units"},  // shared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageCopy image(good.bytes());
        c.damage(image);
        std::string error;
        const auto passes = OpenUnchecked(image.bytes(), error);
        EXPECT_FALSE(passes);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        if (passes) ConvertProbe(*passes);
    }
}

// Each 32-bit piece of every field of the header and of the records after it, set to the
// values damage tends to leave (0, -1, extremes, a neighbour, a neighbouring array): the
// checksum refuses the image; without it, the other checks refuse it, or it opens and converts
// exactly as before.
TEST(TableImage, EveryDirectoryFieldIsCheckedWithoutTheChecksum) {
    using L = testing::ImageLayout;
    const ImageCopy good(SmallImage());
    std::string error;
    HanziReadings originalReadings;
    const auto original = TableImage::Open(good.bytes(), error, &originalReadings);
    ASSERT_TRUE(original) << error;
    const std::size_t directoryEnd = L::Array(good, good.Get<std::uint32_t>(L::kArrayCount));
    ImageCopy image(good.bytes());
    int refused = 0, passedTheChecksum = 0;
    for (std::size_t at = 0; at < directoryEnd; at += 4) {
        const auto was = good.Get<std::uint32_t>(at);
        for (const std::uint32_t value : {0u, 1u, 2u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                          was + 1, was - 1, was + 64, was - 64, was ^ 0x10000u}) {
            if (value == was) continue;
            SCOPED_TRACE(::testing::Message() << "byte " << at << " = " << value);
            image.Put(at, value);
            passedTheChecksum += TableImage::Open(image.bytes(), error).has_value();
            HanziReadings readings;
            const auto passes = TableImage::OpenWithoutChecksum(image.bytes(), error, &readings);
            if (passes) {
                testing::ExpectSameConversions(*passes, *original, kProbe);
                EXPECT_EQ(AllReadings(readings), AllReadings(originalReadings));
            } else {
                EXPECT_EQ(error.rfind("the table image is damaged: ", 0), 0u) << error;
                ++refused;
            }
        }
        image.Put(at, was);
    }
    EXPECT_EQ(passedTheChecksum, 0);
    EXPECT_GT(refused, 0);
}

// The checksum changes with any changed word and with words moved between blocks, but not
// with the word it skips (where the image keeps the checksum itself); the CPU's vector code
// gives the same results as the plain code, for every size up to several blocks and every
// place a unit in the range can stand.
TEST(FastScan, ChecksumAndRangeScan) {
    std::mt19937_64 rng(24);
    std::vector<std::uint64_t> words(8 * 40);
    for (auto& w : words) w = rng();
    auto sum = [&](std::size_t bytes, ScanCode code = ScanCode::kFastest) {
        return ImageChecksum({reinterpret_cast<const std::uint8_t*>(words.data()), bytes}, 8 * 21,
                             code);
    };
    const std::uint64_t base = sum(words.size() * 8);
    for (std::size_t bytes = 0; bytes <= words.size() * 8; bytes += 8)
        ASSERT_EQ(sum(bytes), sum(bytes, ScanCode::kPortable)) << bytes;
    EXPECT_NE(sum(words.size() * 8 - 64), base);
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (const std::uint64_t flip :
             {std::uint64_t{1}, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
            words[i] ^= flip;
            if (i == 21)
                EXPECT_EQ(sum(words.size() * 8), base);
            else
                EXPECT_NE(sum(words.size() * 8), base) << i;
            words[i] ^= flip;
        }
    }
    std::swap_ranges(words.begin() + 8, words.begin() + 16, words.begin() + 8 * 30);
    EXPECT_NE(sum(words.size() * 8), base);

    std::u16string text(200, u'a');
    for (std::size_t size : {0, 1, 15, 16, 17, 63, 64, 65, 130, 200}) {
        for (std::size_t at = 0; at < size; ++at) {
            for (const char16_t c : {u'中', u'\u4DFF', u'\u9FA6', u'\uFFFF', u'\0'}) {
                text[at] = c;
                const std::span<const char16_t> part(text.data(), size);
                ASSERT_EQ(HasUnitIn(part, u'\u4E00', u'\u9FA5'),
                          HasUnitIn(part, u'\u4E00', u'\u9FA5', ScanCode::kPortable));
                ASSERT_EQ(HasUnitIn(part, u'\u4E00', u'\u9FA5'), c == u'中');
                text[at] = u'a';
            }
        }
    }
    EXPECT_TRUE(HasUnitIn(std::u16string_view(u"\0", 1), u'\0', u'\0'));
}

}  // namespace
}  // namespace quillet
