// The tones of 一 and 不 on the shipped tables: changed before the next syllable as teaching
// material writes them, kept where counting, dates, ordinals and word ends keep them, and the
// citation tones when asked for.
#include <gtest/gtest.h>

#include <string>

#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "engine/MarkingPasses.h"
#include "text/Utf8.h"

namespace quillet {
namespace {

struct Case {
    const char* text;
    const char* teaching;
    const char* original;  // with the citation tones, where no word row says otherwise
};

// Pinyin only, one line, lower case: the syllables separated by the spaces the layout writes.
const Case kCases[] = {
    {"不去", "bú qù ", "bù qù "},
    {"不看，不听", "bú kàn ，bù tīng ", "bù kàn ，bù tīng "},
    {"我不吃", "wǒ bù chī ", "wǒ bù chī "},
    {"一条", "yì tiáo ", "yì tiáo "},
    {"一天一夜", "yì tiān yí yè ", "yì tiān yí yè "},
    {"第一", "dì yī ", "dì yī "},
    {"一九四九年一月", "yī jiǔ sì jiǔ nián yī yuè ", "yī jiǔ sì jiǔ nián yī yuè "},
    {"十一", "shí yī ", "shí yī "},
    {"三比一胜，一加一等于二", "sān bǐ yī shèng ，yī jiā yī děng yú èr ",
     "sān bǐ yī shèng ，yī jiā yī děng yú èr "},
    {"一比较", "yì bǐ jiào ", "yī bǐ jiào "},
    {"统一", "tǒng yī ", "tǒng yī "},
    {"说一", "shuō yī ", "shuō yī "},
    {"看一看", "kàn yi kàn ", "kàn yi kàn "},
    {"对不起", "duì bu qǐ ", "duì bu qǐ "},
    {"不一样", "bù yí yàng ", "bù yí yàng "},
};

TEST(YiBuTones, ChangedBeforeTheNextSyllableUnlessCountingOrAtAnEnd) {
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    const MarkingPasses passes(d);
    for (const Case& c : kCases) {
        for (const YiBu style : {YiBu::Teaching, YiBu::Original}) {
            ConversionOptions o;
            o.ItemsPerLine = 1000;
            o.LetterCase = Casing::Lower;
            o.YiBuTones = style;
            const std::u16string got = FinishConversion(passes, o, DecodeUtf8(c.text).value());
            EXPECT_EQ(EncodeUtf8WithReplacement(got),
                      style == YiBu::Teaching ? c.teaching : c.original)
                << c.text << (style == YiBu::Teaching ? " (teaching)" : " (original)");
        }
    }
}

}  // namespace
}  // namespace quillet
