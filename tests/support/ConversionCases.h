#pragma once

// Conversions every front end must give alike: the engine (FinishConversion), quillet-convert
// and the window's convert button. Each case holds on the small dictionary of Fixtures.h and
// on the shipped tables.

#include <cstdint>
#include <string_view>

#include "engine/ConversionOptions.h"

namespace quillet::testing {

// Each front end sets the options its own way: quillet-convert through its keywords, the window
// through the items of its lists. Line breaks are CR LF in the source and in the result, as the
// engine and the window write them.
struct ConversionCase {
    std::u16string_view source;
    Tone tone;             // --tone, the tone list
    Display layout;        // --layout, the display list
    Casing letterCase;     // --case, the letter-case list
    std::int32_t perLine;  // --per-line, the window's count box
    std::u16string_view expected;
};

inline constexpr ConversionCase kConversionCases[] = {
    // Line lengths, punctuation, source line breaks, text without hanzi, the tables' marker
    // text in the source (only text), n of 1 and negative n.
    {u"中华人民共和国", Tone::Marked, Display::PinyinOnly, Casing::Capital, 10,
     u"Zhōng Huá Rén Mín Gòng Hé Guó "},
    {u"中华人民共和国", Tone::Plain, Display::PinyinOnly, Casing::Capital, 3,
     u"Zhong Hua Ren \r\nMin Gong He \r\nGuo "},
    {u"中华人民共和国", Tone::Plain, Display::PinyinOnly, Casing::Capital, 1,
     u"Zhong \r\nHua \r\nRen \r\nMin \r\nGong \r\nHe \r\nGuo \r\n"},
    {u"你好", Tone::Marked, Display::PinyinHanzi, Casing::Capital, 10, u"Nǐ\tHǎo\t\r\n你\t好\t"},
    {u"中华人民共和国", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 3,
     u"Zhong\tHua\tRen\r\n中\t华\t人\t\r\nMin\tGong\tHe\r\n民\t共\t和\t\r\nGuo\t\r\n国\t"},
    {u"中华人民共和国", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 7,
     u"Zhong\tHua\tRen\tMin\tGong\tHe\tGuo\r\n中\t华\t人\t民\t共\t和\t国\t\r\n\r\n"},
    {u"你好。", Tone::Marked, Display::PinyinHanzi, Casing::Capital, 10,
     u"Nǐ\tHǎo\t。\r\n你\t好\t。"},
    {u"你好，世界", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 10,
     u"Ni\tHao\t，Shi\tJie\t\r\n你\t好\t，世\t界\t"},
    {u"你好\r\n世界", Tone::Plain, Display::PinyinOnly, Casing::Capital, 10,
     u"Ni Hao \r\nShi Jie "},
    {u"你好\r\n世界", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 10,
     u"Ni\tHao\t\r\n你\t好\t\r\nShi\tJie\t\r\n世\t界\t"},
    {u"你好\r\n世界再见朋友", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 4,
     u"Ni\tHao\t\r\n你\t好\t\r\nShi\tJie\tZai\tJian\r\n世\t界\t再\t见\t\r\nPeng\tYou\t\r\n朋\t友"
     u"\t"},
    {u"你好。\r\n世界", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 10,
     u"Ni\tHao\t。\r\nShi\tJie\t\r\n你\t好\t。\r\n世\t界\t"},
    {u"abc", Tone::Plain, Display::PinyinOnly, Casing::Capital, 10, u"abc"},
    {u"abc", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 10, u"abc\r\nabc"},
    {u"你好。", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 2,
     u"Ni\tHao\r\n你\t好\t\r\n。\r\n。"},
    {u"你好\r\n世界", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 1,
     u"Ni\r\n你\t\r\nHao\r\n好\t\r\n\r\nShi\r\n世\t\r\nJie\r\n界\t\r\n\r\n"},
    {u"你好\r\n世界", Tone::Plain, Display::PinyinHanzi, Casing::Capital, -3,
     u"Ni\tHao\t\r\n\r\nShi\tJie\t\r\n你\t好\t\r\n世\t界\t"},
    {u"你好\r\n世界", Tone::Plain, Display::PinyinOnly, Casing::Capital, -3,
     u"Ni Hao \r\nShi Jie "},
    {u"a@$b", Tone::Plain, Display::PinyinOnly, Casing::Capital, 10, u"a@$b"},
    {u"你@$好", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 10,
     u"Ni\t@$Hao\t\r\n你\t@$好\t"},
    {u"你 @$好$@", Tone::Plain, Display::PinyinOnly, Casing::Capital, 10, u"Ni  @$Hao $@"},
    {u"你 @$好 @$", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 10,
     u"Ni\t @$Hao\t @$\r\n你\t @$好\t @$"},
    {u"爱国", Tone::Marked, Display::PinyinOnly, Casing::Capital, 10, u"ài Guó "},
    // A source line break at the edge of a layout line.
    // At the start of a line (k = s): the break stays with the item; no extra CR LF.
    {u"你好\r\n世界", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 2,
     u"Ni\tHao\r\n你\t好\t\r\n\r\nShi\tJie\r\n世\t界\t\r\n\r\n"},
    {u"\r\n你好", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 2,
     u"\r\nNi\tHao\r\n你\t好\t\r\n\r\n"},
    // At the last item of a line (k = e): the line closes one item early.
    {u"你\r\n好世", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 2,
     u"Ni\t\r\n你\t\r\nHao\tShi\r\n好\t世\t\r\n\r\n"},
    // Every tone, layout and letter case on a syllable that begins with a marked vowel, one
    // that does not, and a Latin letter that the letter case also reaches.
    {u"爱国a", Tone::Marked, Display::PinyinOnly, Casing::Capital, 10, u"ài Guó a"},
    {u"爱国a", Tone::Marked, Display::PinyinOnly, Casing::Upper, 10, u"ÀI GUÓ A"},
    {u"爱国a", Tone::Marked, Display::PinyinOnly, Casing::Lower, 10, u"ài guó a"},
    {u"爱国a", Tone::Marked, Display::PinyinHanzi, Casing::Capital, 10, u"ài\tGuó\ta\r\n爱\t国\ta"},
    {u"爱国a", Tone::Marked, Display::PinyinHanzi, Casing::Upper, 10, u"ÀI\tGUÓ\tA\r\n爱\t国\tA"},
    {u"爱国a", Tone::Marked, Display::PinyinHanzi, Casing::Lower, 10, u"ài\tguó\ta\r\n爱\t国\ta"},
    {u"爱国a", Tone::Plain, Display::PinyinOnly, Casing::Capital, 10, u"Ai Guo a"},
    {u"爱国a", Tone::Plain, Display::PinyinOnly, Casing::Upper, 10, u"AI GUO A"},
    {u"爱国a", Tone::Plain, Display::PinyinOnly, Casing::Lower, 10, u"ai guo a"},
    {u"爱国a", Tone::Plain, Display::PinyinHanzi, Casing::Capital, 10, u"Ai\tGuo\ta\r\n爱\t国\ta"},
    {u"爱国a", Tone::Plain, Display::PinyinHanzi, Casing::Upper, 10, u"AI\tGUO\tA\r\n爱\t国\tA"},
    {u"爱国a", Tone::Plain, Display::PinyinHanzi, Casing::Lower, 10, u"ai\tguo\ta\r\n爱\t国\ta"},
    // The layouts that keep the source's lines: each line by itself, punctuation with its
    // item, the count starting again at each line, one empty line for an empty one.
    {u"中华人民，\r\n你好世界。\r\n\r\n再见朋友！", Tone::Plain, Display::PinyinHanziLines,
     Casing::Capital, 10,
     u"Zhong\tHua\tRen\tMin，\r\n中\t华\t人\t民，\r\nNi\tHao\tShi\tJie。\r\n你\t好\t世\t界。\r\n"
     u"\r\nZai\tJian\tPeng\tYou！\r\n再\t见\t朋\t友！"},
    {u"中华人民，\r\n你好世界。\r\n\r\n再见朋友！", Tone::Plain, Display::PinyinLines,
     Casing::Capital, 3,
     u"Zhong\tHua\tRen\r\nMin，\r\nNi\tHao\tShi\r\nJie。\r\n\r\nZai\tJian\tPeng\r\nYou！"},
    // A full row at the end of a line: no blank line before the next.
    {u"你好\r\n世界", Tone::Plain, Display::PinyinHanziLines, Casing::Capital, 2,
     u"Ni\tHao\r\n你\t好\r\nShi\tJie\r\n世\t界"},
    {u"你好\r\n", Tone::Plain, Display::PinyinHanziLines, Casing::Capital, 1,
     u"Ni\r\n你\r\nHao\r\n好\r\n"},
    {u"\r\n\r\n你\r\n好", Tone::Plain, Display::PinyinLines, Casing::Capital, 10,
     u"\r\n\r\nNi\r\nHao"},
    {u"中华人民共和国", Tone::Plain, Display::PinyinLines, Casing::Capital, -3,
     u"Zhong\tHua\tRen\tMin\tGong\tHe\tGuo"},
    // Latin words and numbers are items of their own; opening quotes and brackets go with the
    // item after them, other punctuation with the item before; white space only separates.
    {u"“iPhone 15”和7999人（中国）。", Tone::Plain, Display::PinyinHanziLines, Casing::Capital, 10,
     u"“iPhone\t15”\tHe\t7999\tRen\t（Zhong\tGuo）。\r\n“iPhone\t15”\t和\t7999\t人\t（中\t国）。"},
    {u"你 （\r\n \t\r\n好 ，a@$b", Tone::Plain, Display::PinyinLines, Casing::Capital, 10,
     u"Ni\t（\r\n\r\nHao，\ta@$b"},
    {u"爱国a", Tone::Marked, Display::PinyinLines, Casing::Upper, 10, u"ÀI\tGUÓ\tA"},
    {u"爱国a", Tone::Marked, Display::PinyinHanziLines, Casing::Lower, 10,
     u"ài\tguó\ta\r\n爱\t国\ta"},
};

}  // namespace quillet::testing
