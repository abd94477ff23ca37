// The hanzi of the extension table (〇, Extension A, after U+9FA5, the compatibility ideographs
// and the supplementary planes) with the shipped image: each one hanzi with its syllable in every
// layout, tone style and run, a surrogate pair one item however the text is cut.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/AnnotatedStream.h"
#include "engine/ConversionStream.h"
#include "engine/ConvertText.h"
#include "tables/ShippedTables.h"

namespace quillet {
namespace {

const MarkingPasses& Passes() {
    const ShippedTables& shipped = OpenShippedTables();
    EXPECT_EQ(shipped.error, "");
    return *shipped.passes;
}

// One hanzi of each range, and a hanzi of the six tables with the same syllable.
struct Pair {
    std::u16string hanzi, sameSyllable;
};
const Pair kPairs[] = {
    {u"〇", u"零"},          // U+3007
    {u"㐀", u"秋"},          // Extension A
    {u"䶮", u"眼"},          // Extension A
    {u"鿍", u"杠"},         // after U+9FA5
    {u"豈", u"起"},          // U+F900, a compatibility ideograph read as U+8C48
    {u"\U00020000", u"喝"},  // Extension B
    {u"\U0002A6A5", u"哲"},  // Extension B
    {u"\U0002F800", u"丽"},  // a compatibility ideograph of the supplementary planes
};

// A text with each hanzi of kPairs (or its stand-in) on its own between other text.
std::u16string Text(bool standIns) {
    std::u16string text = u"“";
    int i = 0;
    for (const Pair& p : kPairs) {
        text += standIns ? p.sameSyllable : p.hanzi;
        text += ++i % 3 == 0 ? u"\r\n" : i % 2 ? u" " : u"，";
    }
    return text + u"a”";
}

std::u16string WithHanziBack(std::u16string text) {
    for (const Pair& p : kPairs)
        for (std::size_t at; (at = text.find(p.sameSyllable)) != std::u16string::npos;)
            text.replace(at, p.sameSyllable.size(), p.hanzi);
    return text;
}

TEST(ExtensionHanzi, EachIsOneItemWithItsSyllableInEveryLayout) {
    const MarkingPasses& passes = Passes();
    for (const Pair& p : kPairs)
        ASSERT_EQ(passes.ConvertCharsPYSD(p.hanzi), passes.ConvertCharsPYSD(p.sameSyllable))
            << testing::PrintToString(p.hanzi);
    const std::u16string text = Text(false), standIns = Text(true);
    for (const Display display : {Display::PinyinOnly, Display::PinyinHanzi, Display::PinyinLines,
                                  Display::PinyinHanziLines})
        for (const Tone tone : {Tone::Marked, Tone::Plain, Tone::Number})
            for (const std::int32_t n : {1, 2, 3, 10}) {
                ConversionOptions o;
                o.DisplayMode = display;
                o.ToneStyle = tone;
                o.ItemsPerLine = n;
                o.LetterCase = Casing::Upper;
                EXPECT_EQ(ConvertTextInLetterCase(passes, o, text),
                          WithHanziBack(ConvertTextInLetterCase(passes, o, standIns)))
                    << "layout " << static_cast<int>(display) << ", tone " << static_cast<int>(tone)
                    << ", " << n << " per line";
            }
}

TEST(ExtensionHanzi, ReadInDatesAndNames) {
    ConversionOptions o;
    o.ItemsPerLine = 100;
    EXPECT_EQ(ConvertTextInLetterCase(Passes(), o, u"二〇二四年"), u"èr Líng èr Sì Nián ");
    o.DisplayMode = Display::PinyinHanzi;
    EXPECT_EQ(ConvertTextInLetterCase(Passes(), o, u"\U00020000\U0002A6A5䶮"),
              u"Hē\tZhé\tYǎn\t\r\n\U00020000\t\U0002A6A5\t䶮\t");
}

// Each hanzi is one run with its syllable, the surrogate pairs too, fed a unit at a time in
// chunks that end between the two halves of a pair.
TEST(ExtensionHanzi, RunsAndChunkBoundaries) {
    const MarkingPasses& passes = Passes();
    const std::u16string text = Text(false);
    ConversionOptions o;
    o.ItemsPerLine = 2;
    o.DisplayMode = Display::PinyinHanziLines;
    const std::u16string whole = ConvertTextInLetterCase(passes, o, text);
    for (const std::size_t chunkUnits : {1, 2, 3, 5}) {
        std::u16string out;
        ConversionStream stream(
            passes, o, [&](std::u16string_view piece) { out += piece; }, {}, chunkUnits);
        for (const char16_t c : text) stream.Feed(std::u16string_view(&c, 1));
        stream.Finish();
        EXPECT_EQ(out, whole) << "chunks of " << chunkUnits;

        std::vector<std::pair<std::u16string, std::u16string>> runs;
        AnnotatedStream annotated(
            passes, o,
            [&](std::span<const AnnotatedRun> got) {
                for (const AnnotatedRun& r : got)
                    if (!r.pinyin.empty()) runs.emplace_back(r.text, r.pinyin);
            },
            {}, chunkUnits);
        for (const char16_t c : text) annotated.Feed(std::u16string_view(&c, 1));
        annotated.Finish();
        ASSERT_EQ(runs.size(), std::size(kPairs)) << "chunks of " << chunkUnits;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, kPairs[i].hanzi);
            std::u16string syllable = passes.ConvertCharsPYSD(kPairs[i].sameSyllable);
            syllable.resize(syllable.size() - 2);  // without the space and the mark
            EXPECT_EQ(runs[i].second, syllable);
        }
    }
}

}  // namespace
}  // namespace quillet
