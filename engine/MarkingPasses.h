#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/PinyinDictionary.h"
#include "dictionary/UserDictionary.h"
#include "engine/ReplacementPass.h"
#include "engine/Yield.h"

namespace quillet {

class TableImage;

// Which 一 and 不 of a text user rows read, for the 一/不 step, which leaves those as the user
// wrote them: each one a user word reads, and, where one-hanzi user rows read 一 (charRows bit 0)
// or 不 (bit 1), each such one that no word reads (inTableWords lists those a table word reads).
// Positions in the text, in order.
struct UserYiBu {
    std::vector<std::uint32_t> inUserWords, inTableWords;
    std::uint8_t charRows = 0;
    void clear() {
        inUserWords.clear();
        inTableWords.clear();
        charRows = 0;
    }
};

// The five passes over the dictionary tables, with M = kSyllableMark (SyllableMark.h):
//   MarkHanzi          DistinctWord[i]  -> DistinctWord[i] + M
//   ConvertWordsPY     MuchWord[i]      -> MuchWordPY[i], each "@$" of it written as M
//   ConvertWordsPYSD   MuchWord[i]      -> MuchWordPYSD[i], likewise
//   ConvertCharsPY     DistinctWord[i]  -> OnlyWordPY[i] + " " + M
//   ConvertCharsPYSD   DistinctWord[i]  -> OnlyWordPYSD[i] + " " + M
// Rows 0 .. DistinctWordLastIndex / MuchWordLastIndex take part. A pass whose table is
// unusable (a pinyin table shorter than its key table, an empty or clashing reading, a row
// that holds M itself) is refused: it is left empty, so it changes nothing, and Problems()
// says why.
//
// The programs do not compile them: they open the image that the build compiled from the
// shipped tables (TableImage), whose arrays are used in place.
class MarkingPasses {
  public:
    // Compiles the passes from loaded tables.
    explicit MarkingPasses(const PinyinDictionary& dictionary);

    const std::vector<std::string>& Problems() const { return problems_; }

    // These passes with the rows of a user dictionary in front of the tables' rows, as if the
    // rows had been written into the tables: a row of two or more hanzi comes before every word
    // row (longer rows first, then in the order given), and a one-hanzi row before every
    // character row, so that it changes that hanzi's own reading only, never a word's. Of rows
    // with the same key the last one counts. Each syllable is written as the tables write theirs
    // (capital first; without its tone mark in the toneless passes). Rows with a character the
    // marking pass does not mark (ReadsChar) or with a syllable count other than the key's are
    // left out: the user dictionary's reader reports them.
    MarkingPasses WithUserRows(const std::vector<UserRow>& rows) const;
    bool HasUserRows() const { return userWords_ || userChars_; }
    // Whether a character can be a key character of a user row: the marking pass marks it.
    bool ReadsChar(char32_t c) const {
        return c < 0x10000 && markHanzi_.SingleUnitRow(static_cast<char16_t>(c)) >= 0;
    }

    std::u16string MarkHanzi(std::u16string_view sourceText, const YieldFn& yield = {}) const;
    std::u16string ConvertWordsPY(std::u16string_view workText, const YieldFn& yield = {}) const;
    std::u16string ConvertWordsPYSD(std::u16string_view workText, const YieldFn& yield = {}) const;
    std::u16string ConvertCharsPY(std::u16string_view workText, const YieldFn& yield = {}) const;
    std::u16string ConvertCharsPYSD(std::u16string_view workText, const YieldFn& yield = {}) const;

    // The word pass and then the single-character pass of one tone style, in one scan when
    // no word reading holds a character the second pass would convert.
    TextBuffer ConvertWordsThenChars(std::u16string_view workText, bool toned,
                                     const YieldFn& yield = {}) const;
    // The same, appended to `out`. With user rows (WithUserRows), `userYiBu` (when given, and
    // empty) receives which 一 and 不 of workText user rows read.
    void ConvertWordsThenChars(std::u16string_view workText, bool toned, TextStore& out,
                               YieldPoint& yield, UserYiBu* userYiBu = nullptr) const;

    // Where a run of key characters (text without a cut point of IsKeyChar) can be cut so that
    // the word pass and the character pass of the tone style, and the hanzi read off the source
    // (MarkedChars), give in the two parts what they give whole: the first position p >= target
    // where no word of the word pass that occurs from `from` on reaches across p and
    // `cuttable(p)` holds (`from` is such a position, or the start of the text). text.size()
    // when there is none, or when the passes cannot be cut so (a character pass with longer
    // keys, or hanzi that cannot be read off the source).
    template <typename Cuttable>
    std::size_t CutInRun(std::u16string_view text, std::size_t from, std::size_t target, bool toned,
                         Cuttable&& cuttable) const {
        if (!MarkedChars() || !CharPass(toned).KeysAreSingleUnits()) return text.size();
        if (!userWords_) return WordPass(toned).FreeCut(text, from, target, cuttable);
        // No word of the user rows may reach across the cut either.
        for (std::size_t p = target;;) {
            p = WordPass(toned).FreeCut(text, from, p, cuttable);
            if (p == text.size()) return p;
            const std::size_t q = UserWordPass(toned).FreeCut(text, from, p, cuttable);
            if (q == p || q == text.size()) return q;
            p = q;
        }
    }

    // The characters the marking pass marks, when its result can be read off the source
    // itself: each of them followed by kSyllableMark, nothing else changed, so that the marked
    // text splits into items where the source holds one of them. A class per code unit
    // (kMarked set for a marked one; kSourceMark for kSyllableMark, which a source may hold
    // as text; kYiBu for a marked 一 or 不; kPairTrail for a trail surrogate when some key is a
    // surrogate pair, 0 for the other surrogates), then the marked surrogate pairs
    // (PairMarked); null when the pass cannot be read so. Marked pairs end at their trail:
    // EndsMarked and StartsMarked tell them.
    static constexpr std::uint8_t kMarked = 1, kSourceMark = 2, kYiBu = 4 | kMarked, kPairTrail = 8;
    const std::uint8_t* MarkedChars() const {
        return markedFromSource_ ? itemClasses_.data() : nullptr;
    }
    // With the classes of MarkedChars: whether the surrogate pair (lead, trail) is marked. After
    // the 64K classes come, per lead surrogate, 1 + its block of trail classes (0: none), then
    // the blocks of 1024, one entry per trail.
    static bool PairMarked(const std::uint8_t* classes, char16_t lead, char16_t trail) {
        if ((lead & 0xFC00) != 0xD800 || (trail & 0xFC00) != 0xDC00) return false;
        const std::uint8_t block = classes[0x10000 + (lead & 0x3FFu)];
        return block != 0 &&
               classes[0x10400 + (static_cast<std::size_t>(block - 1) << 10) + (trail & 0x3FFu)];
    }
    // Whether text[i] ends a marked character: is one, or is the trail of a marked pair.
    static bool EndsMarked(const std::uint8_t* classes, const char16_t* text, std::size_t i) {
        return (classes[text[i]] & kMarked) != 0 ||
               ((text[i] & 0xFC00) == 0xDC00 && i > 0 && PairMarked(classes, text[i - 1], text[i]));
    }
    // The length in units of the marked character at text[i] (of n units): 1, 2 for a marked
    // pair, 0 when none starts there.
    static std::size_t StartsMarked(const std::uint8_t* classes, const char16_t* text,
                                    std::size_t i, std::size_t n) {
        if (classes[text[i]] & kMarked) return 1;
        return i + 1 < n && PairMarked(classes, text[i], text[i + 1]) ? 2 : 0;
    }

    // The compiled passes themselves, for callers that chain them without copies.
    const ReplacementPass& MarkPass() const { return markHanzi_; }
    const ReplacementPass& WordPass(bool toned) const { return toned ? wordsPYSD_ : wordsPY_; }
    const ReplacementPass& CharPass(bool toned) const { return toned ? charsPYSD_ : charsPY_; }
    // The user rows of two or more hanzi (empty without user rows).
    const ReplacementPass& UserWordPass(bool toned) const {
        return toned ? userWordsPYSD_ : userWordsPY_;
    }

    // True when c occurs in the key of some row of some pass: a text can be cut before any
    // other character without changing what the passes match.
    bool IsKeyChar(char16_t c) const {
        return !keyChars_.empty() && ((keyChars_[c >> 6] >> (c & 63)) & 1u);
    }

  private:
    friend class TableImage;  // writes the compiled passes and opens them in place
    MarkingPasses() = default;

    ReplacementPass markHanzi_, wordsPY_, wordsPYSD_, charsPY_, charsPYSD_;
    // User rows (WithUserRows): the words, run before the word pass; the one-hanzi rows are
    // written into copies of the character passes. userCharYiBu_ tells whether one-hanzi rows
    // read 一 (bit 0) or 不 (bit 1).
    ReplacementPass userWordsPY_, userWordsPYSD_;
    bool userWords_ = false, userChars_ = false;
    std::uint8_t userCharYiBu_ = 0;
    // The word pass and the character pass (`offset`: where `text` starts in the piece whose
    // user 一/不 are collected).
    void ConvertTableWords(std::u16string_view text, bool toned, TextStore& out, YieldPoint& yield,
                           std::size_t offset, UserYiBu* tableWords) const;
    std::vector<std::string> problems_;
    bool oneScan_[2] = {false, false};    // by tone style: toneless, toned
    TableArray<std::uint64_t> keyChars_;  // 64K bits: the characters of every compiled key
    // Derived from the marking pass once the passes are in place (compiled or opened).
    void FindMarkedChars();
    TableArray<std::uint8_t> itemClasses_;  // shared by copies
    bool markedFromSource_ = false;
};

}  // namespace quillet
