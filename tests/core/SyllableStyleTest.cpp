// Tone numbers, v for ü and first letters: every shape of syllable the tables write, and whole
// conversions where the source carries other text right up to the syllables.
#include <gtest/gtest.h>

#include "engine/ConversionRun.h"
#include "engine/SyllableStyle.h"
#include "support/Fixtures.h"

namespace quillet {
namespace {

std::u16string Spell(std::u16string_view syllable, const SyllableStyle& style) {
    TextStore store;
    {
        TextWriter out(store);
        out.Reserve(syllable.size() + 1);
        PutSyllable(syllable, style, out);
    }
    return std::u16string(store.view());
}

TEST(SyllableStyle, EveryShapeOfSyllable) {
    struct Case {
        std::u16string_view syllable;
        std::u16string_view number;       // --tone number
        std::u16string_view numberFiveV;  // --tone number --neutral 5 --u-as v
        std::u16string_view vOnly;        // --tone plain --u-as v
    };
    const Case cases[] = {
        {u"Zhōng", u"Zhong1", u"Zhong1", u"Zhōng"},
        {u"Guó", u"Guo2", u"Guo2", u"Guó"},
        // The mark on the first vowel, which the tables write in lower case.
        {u"ài", u"ai4", u"ai4", u"ài"},
        {u"ōu", u"ou1", u"ou1", u"ōu"},
        {u"ér", u"er2", u"er2", u"ér"},
        {u"ā", u"a1", u"a1", u"ā"},
        // The mark on a or o inside iao, iou, uai.
        {u"Jiǎo", u"Jiao3", u"Jiao3", u"Jiǎo"},
        {u"Xiù", u"Xiu4", u"Xiu4", u"Xiù"},
        {u"Huài", u"Huai4", u"Huai4", u"Huài"},
        // ü after n and l, with its own mark, with the mark on the e after it, and without.
        {u"Nǚ", u"Nü3", u"Nv3", u"Nǚ"},
        {u"Lǘ", u"Lü2", u"Lv2", u"Lǘ"},
        {u"Lüè", u"Lüe4", u"Lve4", u"Lvè"},
        {u"Nü", u"Nü", u"Nv5", u"Nv"},
        {u"Lüe", u"Lüe", u"Lve5", u"Lve"},
        {u"ǖ", u"ü1", u"v1", u"ǖ"},
        // The neutral tone, on a vowel and on a syllable without one.
        {u"Ma", u"Ma", u"Ma5", u"Ma"},
        {u"M", u"M", u"M5", u"M"},
        // A final r, and capitals as upper case in the source or in a table would give them.
        {u"Huār", u"Huar1", u"Huar1", u"Huār"},
        {u"ZHŌNG", u"ZHONG1", u"ZHONG1", u"ZHŌNG"},
        {u"LǙ", u"LÜ3", u"LV3", u"LǙ"},
        {u"NÜ", u"NÜ", u"NV5", u"NV"},
        {u"", u"", u"", u""},
    };
    const SyllableStyle number{.toneNumbers = true};
    const SyllableStyle numberFiveV{.toneNumbers = true, .neutralFive = true, .v = true};
    const SyllableStyle v{.v = true};
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(std::u16string(c.syllable));
        EXPECT_EQ(Spell(c.syllable, number), c.number) << what;
        EXPECT_EQ(Spell(c.syllable, numberFiveV), c.numberFiveV) << what;
        // v alone is what --tone plain takes, on the toneless tables' syllables; marked tones
        // never get it (OptionsTheStepTakes).
        EXPECT_EQ(Spell(c.syllable, v), c.vOnly) << what;
    }
}

// Every initial the tables write, zh, ch and sh giving z, c and s, and syllables without an
// initial, whose first letter carries the mark (ài → a, Ér → E); the case is the syllable's own.
TEST(SyllableStyle, FirstLetterOfEveryInitial) {
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"Bā", u"B"},    {u"pó", u"p"},    {u"Mǎ", u"M"},  {u"Fù", u"F"},   {u"Dé", u"D"},
        {u"tā", u"t"},    {u"Nǚ", u"N"},    {u"Lüè", u"L"}, {u"Gē", u"G"},   {u"kě", u"k"},
        {u"Hǎo", u"H"},   {u"Jiā", u"J"},   {u"qù", u"q"},  {u"Xiǎo", u"X"}, {u"Zhōng", u"Z"},
        {u"chī", u"c"},   {u"Shàng", u"S"}, {u"Rén", u"R"}, {u"zài", u"z"},  {u"Cóng", u"C"},
        {u"sì", u"s"},    {u"Yī", u"Y"},    {u"wǒ", u"w"},  {u"ài", u"a"},   {u"Ōu", u"O"},
        {u"é", u"e"},     {u"Ér", u"E"},    {u"Ǎi", u"A"},  {u"Ma", u"M"},   {u"M", u"M"},
        {u"ZHŌNG", u"Z"}, {u"SHI", u"S"},   {u"ér", u"e"},  {u"", u""},
    };
    const SyllableStyle first{.firstLetter = true};
    for (const auto& [syllable, letter] : cases)
        EXPECT_EQ(Spell(syllable, first), letter)
            << ::testing::PrintToString(std::u16string(syllable));
}

TEST(SyllableStyle, OptionsTheStepTakes) {
    ConversionOptions o;
    EXPECT_FALSE(SyllableStyleOf(o).Changes());
    o.UAs = ULetter::V;  // marked tones keep ü
    o.NeutralTone = NeutralDigit::Five;
    EXPECT_FALSE(SyllableStyleOf(o).Changes());
    o.ToneStyle = Tone::Plain;
    const SyllableStyle plainV = SyllableStyleOf(o);
    EXPECT_TRUE(plainV.v && !plainV.toneNumbers && !plainV.neutralFive);
    o.ToneStyle = Tone::Number;
    const SyllableStyle all = SyllableStyleOf(o);
    EXPECT_TRUE(all.v && all.toneNumbers && all.neutralFive);
    o.ToneStyle = Tone::FirstLetter;  // nothing else applies to a first letter
    const SyllableStyle first = SyllableStyleOf(o);
    EXPECT_TRUE(first.firstLetter && first.Changes() && !first.v && !first.toneNumbers &&
                !first.neutralFive);
}

// The syllables are rewritten, never the text the source carries in around them: Latin with ü
// and accents touching a hanzi, punctuation, a line break, the tables' marker text and the
// passes' mark U+FFFF in the source. With the small dictionary the step pairs the syllables
// with the source's hanzi; with a key beyond the Basic Multilingual Plane the marked hanzi
// cannot be read off the source, and the step finds each syllable by its letters before its
// mark.
TEST(SyllableStyle, OnlyTheSyllablesChange) {
    struct Case {
        std::u16string_view source;
        std::u16string_view paired;
        std::u16string_view byLetters;
    };
    const Case cases[] = {
        {u"中国，女儿。", u"Zhong1 Guo2 ，Nv3 er2 。", u"Zhong1 Guo2 ，Nv3 er2 。"},
        {u"über女café爱", u"überNv3 caféai4 ", u"überNv3 caféai4 "},
        {u"Müller略\r\nlü爱", u"MüllerLve4 \r\nlüai4 ", u"MüllerLve4 \r\nlüai4 "},
        {u"X友Ü爱", u"XYou5 Üai4 ", u"XYou5 Üai4 "},
        {u"a @$友", u"a @$You5 ", u"a @$You5 "},
        {u"Zb @$友", u"Zb @$You5 ", u"Zb @$You5 "},
        {u"Zb \uFFFF友Zb \uFFFF", u"Zb \uFFFFYou5 Zb \uFFFF", u"Zb \uFFFFYou5 Zb \uFFFF"},
    };
    ConversionOptions o;
    o.ToneStyle = Tone::Number;
    o.NeutralTone = NeutralDigit::Five;
    o.UAs = ULetter::V;
    o.ItemsPerLine = 100;
    PinyinDictionary d = testing::SmallDictionary();
    const MarkingPasses paired(d);
    ASSERT_NE(paired.MarkedChars(), nullptr);
    d.DistinctWord.push_back(u"𠀀");
    d.OnlyWordPY.push_back(u"Qiu");
    d.OnlyWordPYSD.push_back(u"Qiū");
    d.DistinctWordLastIndex += 1;
    // Keys beyond the Basic Multilingual Plane under more lead surrogates than the classes of
    // MarkedChars hold (255): the hanzi items come from the marked text.
    for (char32_t c = 0x10000; c < 0x10000 + 256 * 0x400; c += 0x400) {
        d.DistinctWord.push_back({static_cast<char16_t>(0xD7C0 + (c >> 10)), u'\xDC01'});
        d.OnlyWordPY.push_back(u"Ba");
        d.OnlyWordPYSD.push_back(u"Bā");
    }
    d.DistinctWordLastIndex = static_cast<std::int32_t>(d.DistinctWord.size()) - 1;
    const MarkingPasses byLetters(d);
    ASSERT_EQ(byLetters.MarkedChars(), nullptr);
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(std::u16string(c.source));
        EXPECT_EQ(FinishConversion(paired, o, c.source), c.paired) << what;
        EXPECT_EQ(FinishConversion(byLetters, o, c.source), c.byLetters) << what;
    }
    // Upper case comes after the step.
    o.LetterCase = Casing::Upper;
    EXPECT_EQ(FinishConversion(paired, o, u"女儿ü"), u"NV3 ER2 Ü");
    // First letters, paired with the source and found by their letters.
    o.ToneStyle = Tone::FirstLetter;
    o.LetterCase = Casing::Lower;
    for (const MarkingPasses* passes : {&paired, &byLetters})
        EXPECT_EQ(FinishConversion(*passes, o, u"über女儿。爱"), u"übern e 。a ");
}

}  // namespace
}  // namespace quillet
