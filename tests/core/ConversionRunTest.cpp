#include <gtest/gtest.h>

#include "engine/ConversionRun.h"
#include "support/Fixtures.h"

namespace quillet {
namespace {

TEST(ConversionRun, LetterCase) {
    const MarkingPasses passes(testing::SmallDictionary());
    auto run = [&](Display display, Casing letterCase, std::u16string_view text) {
        ConversionOptions options;
        options.DisplayMode = display;
        options.LetterCase = letterCase;
        return FinishConversion(passes, options, text);
    };
    EXPECT_EQ(run(Display::PinyinOnly, Casing::Capital, u"爱国"), u"ài Guó ");
    EXPECT_EQ(run(Display::PinyinOnly, Casing::Upper, u"爱国"), u"ÀI GUÓ ");
    EXPECT_EQ(run(Display::PinyinOnly, Casing::Lower, u"爱国"), u"ài guó ");
    EXPECT_EQ(run(Display::PinyinHanzi, Casing::Upper, u"Ab女儿"), u"ABNǙ\tÉR\t\r\nAB女\t儿\t");
    EXPECT_EQ(ToUpperPerCodePoint(u"lüè ǖ \U00010428"), u"LÜÈ Ǖ \U00010400");
    EXPECT_EQ(ToLowerPerCodePoint(u"ZHŌNG 中 Ü"), u"zhōng 中 ü");
}

}  // namespace
}  // namespace quillet
