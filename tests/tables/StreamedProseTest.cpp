// A million characters of prose on the shipped tables, fed in reads of every size up to the
// command's, give what the whole-text passes and the item-list layout give.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "engine/ConversionStream.h"
#include "support/LayoutOracle.h"
#include "support/SyllableOracle.h"
#include "support/YiBuOracle.h"
#include "text/Utf8.h"

namespace quillet {
namespace {

// The fixture's prose lines repeated to a million characters.
std::u16string MillionCharacters() {
    std::ifstream in(QUILLET_PROSE_FIXTURE);
    EXPECT_TRUE(in);
    std::u16string prose;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && static_cast<unsigned char>(line[0]) >= 0x80)
            prose += DecodeUtf8(line).value() + u"\r\n";
    std::u16string text;
    while (!prose.empty() && text.size() < 1'000'000) text += prose;
    return text;
}

// Fed in reads whose sizes run through every value up to 64K.
std::u16string FedInPieces(const MarkingPasses& passes, const ConversionOptions& o,
                           std::u16string_view text) {
    std::u16string out;
    ConversionStream stream(passes, o, [&](std::u16string_view piece) { out += piece; });
    std::size_t size = 1;
    for (std::size_t i = 0; i < text.size(); i += size, size = size * 3 % 65536 + 1)
        stream.Feed(text.substr(i, size));
    stream.Finish();
    return out;
}

TEST(StreamedProse, AMillionCharactersFedInPiecesEqualTheWholeText) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    const MarkingPasses passes(d);
    const std::u16string text = MillionCharacters();

    const std::u16string converted = oracle::ChangeYiBuTones(
        passes, text, passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(text)));
    const std::u16string marked = passes.MarkHanzi(text);
    for (const std::int32_t n : {10, 7}) {
        ConversionOptions o;
        o.DisplayMode = Display::PinyinHanzi;
        o.ItemsPerLine = n;
        const std::u16string expected = oracle::LayoutPinyinHanzi(converted, marked, n);
        EXPECT_TRUE(FinishConversion(passes, o, text) == expected) << "whole, n " << n;
        EXPECT_TRUE(FedInPieces(passes, o, text) == expected) << "fed in pieces, n " << n;
    }
}

TEST(StreamedProse, ToneNumbersAndVOnAMillionCharacters) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    const MarkingPasses passes(d);
    const std::u16string text = MillionCharacters();
    ConversionOptions o;
    o.ToneStyle = Tone::Number;
    o.NeutralTone = NeutralDigit::Five;
    o.UAs = ULetter::V;
    o.DisplayMode = Display::PinyinHanzi;
    const auto converted = oracle::RewriteSyllables(
        passes, text,
        oracle::ChangeYiBuTones(passes, text,
                                passes.ConvertCharsPYSD(passes.ConvertWordsPYSD(text))),
        o);
    ASSERT_TRUE(converted);
    const std::u16string expected =
        oracle::LayoutPinyinHanzi(*converted, passes.MarkHanzi(text), o.ItemsPerLine);
    EXPECT_TRUE(FedInPieces(passes, o, text) == expected);
}

}  // namespace
}  // namespace quillet
