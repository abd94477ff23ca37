#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/PinyinDictionary.h"
#include "engine/ReplacementPass.h"
#include "engine/Yield.h"

namespace quillet {

// The five passes over the dictionary tables, compiled once at start-up:
//   MarkHanzi          DistinctWord[i]  -> DistinctWord[i] + "@$"
//   ConvertWordsPY     MuchWord[i]      -> MuchWordPY[i]
//   ConvertWordsPYSD   MuchWord[i]      -> MuchWordPYSD[i]
//   ConvertCharsPY     DistinctWord[i]  -> OnlyWordPY[i] + " @$"
//   ConvertCharsPYSD   DistinctWord[i]  -> OnlyWordPYSD[i] + " @$"
// Rows 0 .. DistinctWordLastIndex / MuchWordLastIndex take part. A pass whose table is
// unusable (a pinyin table shorter than its key table, an empty or clashing reading) is
// refused: it is left empty, so it changes nothing, and Problems() says why.
class MarkingPasses {
  public:
    explicit MarkingPasses(const PinyinDictionary& dictionary);

    const std::vector<std::string>& Problems() const { return problems_; }

    std::u16string MarkHanzi(std::u16string_view sourceText, const YieldFn& yield = {}) const;
    std::u16string ConvertWordsPY(std::u16string_view workText, const YieldFn& yield = {}) const;
    std::u16string ConvertWordsPYSD(std::u16string_view workText, const YieldFn& yield = {}) const;
    std::u16string ConvertCharsPY(std::u16string_view workText, const YieldFn& yield = {}) const;
    std::u16string ConvertCharsPYSD(std::u16string_view workText, const YieldFn& yield = {}) const;

    // The word pass and then the single-character pass of one tone style, in one scan when
    // no word reading holds a character the second pass would convert.
    TextBuffer ConvertWordsThenChars(std::u16string_view workText, bool toned,
                                     const YieldFn& yield = {}) const;
    // The same, appended to `out`.
    void ConvertWordsThenChars(std::u16string_view workText, bool toned, TextStore& out,
                               YieldPoint& yield) const;

    // The characters that occur in a key of any pass. No key can match across a position
    // whose character is not one of them, so a text cut before such a character converts
    // piece by piece exactly as it does whole.
    bool IsKeyChar(char16_t c) const { return keyChars_[c]; }

    // The characters the marking pass marks, when its result can be read off the source
    // itself: each of them followed by "@$", nothing else changed, and neither '@' nor '$'
    // among them, so that the marked text splits into items where the source holds one of
    // them or "@$". Null when the pass cannot be read so.
    const std::bitset<0x10000>* MarkedChars() const {
        return markedFromSource_ ? &markedChars_ : nullptr;
    }

    // The compiled passes themselves, for callers that chain them without copies.
    const ReplacementPass& MarkPass() const { return markHanzi_; }
    const ReplacementPass& WordPass(bool toned) const { return toned ? wordsPYSD_ : wordsPY_; }
    const ReplacementPass& CharPass(bool toned) const { return toned ? charsPYSD_ : charsPY_; }

  private:
    ReplacementPass markHanzi_, wordsPY_, wordsPYSD_, charsPY_, charsPYSD_;
    std::vector<std::string> problems_;
    bool oneScan_[2] = {false, false};  // by tone style: toneless, toned
    std::bitset<0x10000> keyChars_;
    std::bitset<0x10000> markedChars_;
    bool markedFromSource_ = false;
};

}  // namespace quillet
