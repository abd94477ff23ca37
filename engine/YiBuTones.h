#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/MarkingPasses.h"

namespace quillet {

// The tone changes of 一 and 不 that teaching material writes, as a step after the toned passes.
//
// The step sees the text as items: a hanzi with the syllable the passes gave it, or other text.
// It changes only a 一 read yi or a 不 read bu with a tone mark (a neutral 看一看 or 对不起 stays),
// whether the reading came from a word row or from the character table. With N the next item
// when it is a hanzi, and T the tone of N's syllable (一 counts as 1 and 不 as 4, their citation
// tones; a neutral syllable counts with the tone of N's character reading, else as neutral):
//   不 becomes bú when T is 4, otherwise bù;
//   一 stays yī at the end of a phrase (no N); after 第 or a numeral 〇零一二三四五六七八九十;
//       before a digit 〇零一二三四五六七八九; before 月 or 号, or 日 after 月 (一月一日);
//       before 楼, 审, 季度, 年级; at the end of 统一 唯一 惟一 之一 万一 逐一 划一 专一; and as a
//       number in a score or a sum, a numeral and 比 加 减 乘 除 on one side (三比一, 一加一);
//   otherwise 一 becomes yí when T is 4 and yì before any other tone.
//
// `source` is one chunk of the text as the passes read it and `converted` their toned result for
// it, changed in place (a changed syllable keeps its length). The step needs the marking pass's
// hanzi (MarkingPasses::MarkedChars): each of them has one syllable ending in " " and
// kSyllableMark, in order. Without them the items cannot be matched up and the chunk is left as
// it is.
//
// `userRead` (MarkingPasses::ConvertWordsThenChars) tells the 一 and 不 that user rows read: their
// syllables stay as the user wrote them.
void ChangeYiBuTones(const MarkingPasses& passes, std::u16string_view source, char16_t* converted,
                     std::size_t convertedSize, const UserYiBu* userRead = nullptr);

// Whether the step gives the same result for a text cut before `p` (0 < p < source.size()) in
// its two parts as for the whole: no 一 or 不 within two characters before p or one from p, so
// no rule looks across the cut.
bool YiBuCanCutAt(std::u16string_view source, std::size_t p);

}  // namespace quillet
