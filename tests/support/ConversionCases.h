#pragma once

// Conversions every front end must give alike: the engine (FinishConversion), quillet-convert
// and the window's convert button. Each case holds on the small dictionary of Fixtures.h and
// on the shipped tables.

#include <cstdint>
#include <string_view>

namespace quillet::testing {

// The options are spelled as quillet-convert's keywords (the engine's option tables give the
// value and the window's text of each). Line breaks are CR LF in the source and in the result, as
// the engine and the window write them.
struct ConversionCase {
    std::u16string_view source;
    std::string_view tone;        // --tone
    std::string_view layout;      // --layout
    std::string_view letterCase;  // --case
    std::int32_t perLine;         // --per-line, the window's count box
    std::u16string_view expected;
};

inline constexpr ConversionCase kConversionCases[] = {
    // Line lengths, punctuation, source line breaks, text without hanzi, the tables' marker
    // text in the source (only text), n of 1 and negative n.
    {u"中华人民共和国", "marked", "pinyin", "capital", 10, u"Zhōng Huá Rén Mín Gòng Hé Guó "},
    {u"中华人民共和国", "plain", "pinyin", "capital", 3, u"Zhong Hua Ren \r\nMin Gong He \r\nGuo "},
    {u"中华人民共和国", "plain", "pinyin", "capital", 1,
     u"Zhong \r\nHua \r\nRen \r\nMin \r\nGong \r\nHe \r\nGuo \r\n"},
    {u"你好", "marked", "pinyin-hanzi", "capital", 10, u"Nǐ\tHǎo\t\r\n你\t好\t"},
    {u"中华人民共和国", "plain", "pinyin-hanzi", "capital", 3,
     u"Zhong\tHua\tRen\r\n中\t华\t人\t\r\nMin\tGong\tHe\r\n民\t共\t和\t\r\nGuo\t\r\n国\t"},
    {u"中华人民共和国", "plain", "pinyin-hanzi", "capital", 7,
     u"Zhong\tHua\tRen\tMin\tGong\tHe\tGuo\r\n中\t华\t人\t民\t共\t和\t国\t\r\n\r\n"},
    {u"你好。", "marked", "pinyin-hanzi", "capital", 10, u"Nǐ\tHǎo\t。\r\n你\t好\t。"},
    {u"你好，世界", "plain", "pinyin-hanzi", "capital", 10,
     u"Ni\tHao\t，Shi\tJie\t\r\n你\t好\t，世\t界\t"},
    {u"你好\r\n世界", "plain", "pinyin", "capital", 10, u"Ni Hao \r\nShi Jie "},
    {u"你好\r\n世界", "plain", "pinyin-hanzi", "capital", 10,
     u"Ni\tHao\t\r\n你\t好\t\r\nShi\tJie\t\r\n世\t界\t"},
    {u"你好\r\n世界再见朋友", "plain", "pinyin-hanzi", "capital", 4,
     u"Ni\tHao\t\r\n你\t好\t\r\nShi\tJie\tZai\tJian\r\n世\t界\t再\t见\t\r\nPeng\tYou\t\r\n朋\t友"
     u"\t"},
    {u"你好。\r\n世界", "plain", "pinyin-hanzi", "capital", 10,
     u"Ni\tHao\t。\r\nShi\tJie\t\r\n你\t好\t。\r\n世\t界\t"},
    {u"abc", "plain", "pinyin", "capital", 10, u"abc"},
    {u"abc", "plain", "pinyin-hanzi", "capital", 10, u"abc\r\nabc"},
    {u"你好。", "plain", "pinyin-hanzi", "capital", 2, u"Ni\tHao\r\n你\t好\t\r\n。\r\n。"},
    {u"你好\r\n世界", "plain", "pinyin-hanzi", "capital", 1,
     u"Ni\r\n你\t\r\nHao\r\n好\t\r\n\r\nShi\r\n世\t\r\nJie\r\n界\t\r\n\r\n"},
    {u"你好\r\n世界", "plain", "pinyin-hanzi", "capital", -3,
     u"Ni\tHao\t\r\n\r\nShi\tJie\t\r\n你\t好\t\r\n世\t界\t"},
    {u"你好\r\n世界", "plain", "pinyin", "capital", -3, u"Ni Hao \r\nShi Jie "},
    {u"a@$b", "plain", "pinyin", "capital", 10, u"a@$b"},
    {u"你@$好", "plain", "pinyin-hanzi", "capital", 10, u"Ni\t@$Hao\t\r\n你\t@$好\t"},
    {u"你 @$好$@", "plain", "pinyin", "capital", 10, u"Ni  @$Hao $@"},
    {u"你 @$好 @$", "plain", "pinyin-hanzi", "capital", 10, u"Ni\t @$Hao\t @$\r\n你\t @$好\t @$"},
    {u"爱国", "marked", "pinyin", "capital", 10, u"ài Guó "},
    // A source line break at the edge of a layout line.
    // At the start of a line (k = s): the break stays with the item; no extra CR LF.
    {u"你好\r\n世界", "plain", "pinyin-hanzi", "capital", 2,
     u"Ni\tHao\r\n你\t好\t\r\n\r\nShi\tJie\r\n世\t界\t\r\n\r\n"},
    {u"\r\n你好", "plain", "pinyin-hanzi", "capital", 2, u"\r\nNi\tHao\r\n你\t好\t\r\n\r\n"},
    // At the last item of a line (k = e): the line closes one item early.
    {u"你\r\n好世", "plain", "pinyin-hanzi", "capital", 2,
     u"Ni\t\r\n你\t\r\nHao\tShi\r\n好\t世\t\r\n\r\n"},
    // Every tone, layout and letter case on a syllable that begins with a marked vowel, one
    // that does not, and a Latin letter that the letter case also reaches.
    {u"爱国a", "marked", "pinyin", "capital", 10, u"ài Guó a"},
    {u"爱国a", "marked", "pinyin", "upper", 10, u"ÀI GUÓ A"},
    {u"爱国a", "marked", "pinyin", "lower", 10, u"ài guó a"},
    {u"爱国a", "marked", "pinyin-hanzi", "capital", 10, u"ài\tGuó\ta\r\n爱\t国\ta"},
    {u"爱国a", "marked", "pinyin-hanzi", "upper", 10, u"ÀI\tGUÓ\tA\r\n爱\t国\tA"},
    {u"爱国a", "marked", "pinyin-hanzi", "lower", 10, u"ài\tguó\ta\r\n爱\t国\ta"},
    {u"爱国a", "plain", "pinyin", "capital", 10, u"Ai Guo a"},
    {u"爱国a", "plain", "pinyin", "upper", 10, u"AI GUO A"},
    {u"爱国a", "plain", "pinyin", "lower", 10, u"ai guo a"},
    {u"爱国a", "plain", "pinyin-hanzi", "capital", 10, u"Ai\tGuo\ta\r\n爱\t国\ta"},
    {u"爱国a", "plain", "pinyin-hanzi", "upper", 10, u"AI\tGUO\tA\r\n爱\t国\tA"},
    {u"爱国a", "plain", "pinyin-hanzi", "lower", 10, u"ai\tguo\ta\r\n爱\t国\ta"},
};

}  // namespace quillet::testing
