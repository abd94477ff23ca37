#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dictionary/PinyinDictionary.h"
#include "support/ToneMarks.h"

namespace quillet::testing {

// A small dictionary whose word rows show the row-order rule: 共和国 before 华人, and
// only later 人民, 人民共和国 and 中华; 爱国 before 爱国主义; 仿佛 listed twice.
inline PinyinDictionary SmallDictionary() {
    PinyinDictionary d;
    const std::vector<std::pair<std::u16string, std::u16string>> chars = {
        {u"中", u"Zhōng"}, {u"华", u"Huá"}, {u"人", u"Rén"},  {u"民", u"Mín"},  {u"共", u"Gòng"},
        {u"和", u"Hé"},    {u"国", u"Guó"}, {u"你", u"Nǐ"},   {u"好", u"Hǎo"},  {u"世", u"Shì"},
        {u"界", u"Jiè"},   {u"再", u"Zài"}, {u"见", u"Jiàn"}, {u"朋", u"Péng"}, {u"友", u"You"},
        {u"爱", u"ài"},    {u"主", u"Zhǔ"}, {u"义", u"Yì"},   {u"女", u"Nǚ"},   {u"儿", u"ér"},
        {u"仿", u"Fǎng"},  {u"佛", u"Fó"},  {u"行", u"Háng"}, {u"暴", u"Bào"},  {u"略", u"Lüè"}};
    const std::vector<std::pair<std::u16string, std::u16string>> words = {
        {u"共和国", u"Gòng @$Hé @$Guó @$"},
        {u"华人", u"Huá @$Rén @$"},
        {u"仿佛", u"Fǎng @$Fú @$"},
        {u"爱国", u"ài @$Guó @$"},
        {u"爱国主义", u"ài @$Guó @$Zhǔ @$Yì @$"},
        {u"人民", u"Rén @$Mín @$"},
        {u"人民共和国", u"Rén @$Mín @$Gòng @$Hé @$Guó @$"},
        {u"中华", u"Zhōng @$Huá @$"},
        {u"女儿", u"Nǚ @$ér @$"},
        {u"暴行", u"Bào @$Xíng @$"},
        {u"你好", u"Nǐ @$Hǎo @$"},
        {u"朋友", u"Péng @$You @$"},
        {u"仿佛", u"Fǎng @$Fó @$"},
    };
    for (const auto& [hanzi, toned] : chars) {
        d.DistinctWord.push_back(hanzi);
        d.OnlyWordPYSD.push_back(toned);
    }
    for (const auto& [word, toned] : words) {
        d.MuchWord.push_back(word);
        d.MuchWordPYSD.push_back(toned);
    }
    // Toneless forms: drop the marks, capitalise the first letter of every syllable.
    auto plain = [](std::u16string s) {
        bool start = true;
        for (auto& c : s) {
            if (const ToneMark* mark = FindToneMark(c)) c = mark->vowel;
            if (start && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
            start = c == u'$';
        }
        return s;
    };
    for (const auto& t : d.OnlyWordPYSD) d.OnlyWordPY.push_back(plain(t));
    for (const auto& t : d.MuchWordPYSD) d.MuchWordPY.push_back(plain(t));
    d.MuchWordPY.emplace_back();  // the stored word readings end with CR LF
    d.MuchWordPYSD.emplace_back();
    d.DistinctWordLastIndex = static_cast<std::int32_t>(d.DistinctWord.size()) - 1;
    d.MuchWordLastIndex = static_cast<std::int32_t>(d.MuchWord.size()) - 1;
    return d;
}

}  // namespace quillet::testing
