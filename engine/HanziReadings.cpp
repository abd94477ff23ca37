/*
 * Keeps every reading of every listed hanzi in five flat arrays and gives them back either as raw
 * table spellings or restyled for a conversion's options. The constructor numbers each distinct
 * syllable once and stores its text a single time, so a hanzi's readings are just a run of
 * syllable numbers. HanziReadings::Of binary-searches the code point and slices each syllable out
 * of the shared text. StyledReadings::Of takes those slices, respells each one, applies the tone
 * style and the letter case, and drops any result it has already produced.
 */
#include "engine/HanziReadings.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <map>

#include "engine/LetterCase.h"
#include "engine/SyllableStyle.h"
#include "engine/TextWriter.h"

namespace quillet {

HanziReadings::HanziReadings(const std::vector<HanziReadingRow>& rows) {
    // first and starts begin with 0 so that entries i and i + 1 always bound a range; one row with
    // two readings makes first {0, 2}.
    std::vector<std::uint32_t> hanzi, first{0}, starts{0};
    std::vector<std::uint16_t> syllables;
    std::u16string text;
    std::map<std::u16string, std::uint16_t> numbers;
    hanzi.reserve(rows.size());
    first.reserve(rows.size() + 1);
    for (const HanziReadingRow& row : rows) {
        hanzi.push_back(static_cast<std::uint32_t>(row.hanzi));
        for (const std::u16string& reading : row.readings) {
            auto [at, added] =
                numbers.emplace(reading, static_cast<std::uint16_t>(starts.size() - 1));
            if (added) {
                text += reading;
                starts.push_back(static_cast<std::uint32_t>(text.size()));
            }
            syllables.push_back(at->second);
        }
        first.push_back(static_cast<std::uint32_t>(syllables.size()));
    }
    // With no rows the members stay default-built, so Of finds nothing.
    if (hanzi.empty()) return;
    hanzi_ = TableArray<std::uint32_t>(std::move(hanzi));
    first_ = TableArray<std::uint32_t>(std::move(first));
    syllables_ = TableArray<std::uint16_t>(std::move(syllables));
    starts_ = TableArray<std::uint32_t>(std::move(starts));
    text_ = TableArray<char16_t>(std::vector<char16_t>(text.begin(), text.end()));
}

std::vector<std::u16string_view> HanziReadings::Of(char32_t hanzi) const {
    std::vector<std::u16string_view> out;
    // This binary search depends on the rows being in ascending hanzi order.
    const auto found = std::lower_bound(hanzi_.begin(), hanzi_.end(), std::uint32_t{hanzi});
    if (found == hanzi_.end() || *found != hanzi) return out;
    const auto i = static_cast<std::size_t>(found - hanzi_.begin());
    const std::u16string_view text(text_.data(), text_.size());
    for (std::uint32_t r = first_[i]; r < first_[i + 1]; ++r) {
        const std::uint16_t k = syllables_[r];
        out.push_back(text.substr(starts_[k], starts_[k + 1] - starts_[k]));
    }
    return out;
}

namespace {

// A lower-case toned syllable as the tables spell it: a capital first letter unless the first
// letter carries the tone mark ("Xíng", "ài"); without its mark, always a capital ("Ai").
std::u16string TableSpelling(std::u16string_view reading, bool marks) {
    std::u16string out;
    // When marks is false, each unit is replaced by its vowel without the tone mark.
    for (const char16_t c : reading) out += marks ? c : SplitToneMark(c).vowel;
    // Only an ASCII first letter is capitalised, by subtracting 32, so a toned first letter such
    // as "à" stays as it is.
    if (!out.empty() && out[0] >= u'a' && out[0] <= u'z')
        out[0] = static_cast<char16_t>(out[0] - 32);
    return out;
}

}  // namespace

std::vector<std::u16string> StyledReadings::Of(std::u16string_view text) const {
    std::vector<std::u16string> out;
    // A code point is one or two units; if U16_NEXT stops before the end, the text was more than
    // one code point and nothing is returned.
    if (text.empty() || text.size() > 2) return out;
    std::size_t i = 0;
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    if (i != text.size()) return out;
    const SyllableStyle style = SyllableStyleOf(options_);
    const bool marks = options_.ToneStyle != Tone::Plain;
    TextStore styled;
    for (const std::u16string_view reading : readings_.Of(static_cast<char32_t>(c))) {
        const std::u16string spelled = TableSpelling(reading, marks);
        styled.clear();
        {
            TextWriter writer(styled);
            writer.Reserve(spelled.size() + 1);
            PutSyllable(spelled, style, writer);
        }
        std::u16string cased = ApplyLetterCase(styled.view(), options_.LetterCase);
        // Without tone marks, readings that differ only in tone come out identical; the first one
        // is kept, which keeps the table's order.
        if (std::find(out.begin(), out.end(), cased) == out.end()) out.push_back(std::move(cased));
    }
    return out;
}

}  // namespace quillet
