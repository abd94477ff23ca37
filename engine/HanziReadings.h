#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/HanziReadingsTable.h"
#include "engine/ConversionOptions.h"
#include "engine/TableArray.h"

namespace quillet {

// Every reading of every hanzi the tables cover (tables/HanziReadings.txt), everyday readings
// first: what a reading can be changed to. Built from the loaded readings table when the image
// is written, or opened in place from the image (TableImage), so that it costs nothing until
// it is asked.
class HanziReadings {
  public:
    HanziReadings() = default;
    // From the rows of the readings table as LoadHanziReadings gives them: ascending hanzi,
    // each with its checked syllables.
    explicit HanziReadings(const std::vector<HanziReadingRow>& rows);

    // The readings of `hanzi`, toned syllables in lower case ("háng", "xíng", "de"), everyday
    // first; empty for a character the table does not list. The views last as long as the
    // readings (or the image they were opened from).
    std::vector<std::u16string_view> Of(char32_t hanzi) const;

    // How many hanzi have readings.
    std::size_t size() const { return hanzi_.size(); }

  private:
    friend class TableImage;

    // Layout: the readings of hanzi_[i] are syllables_[first_[i] .. first_[i + 1]), each the
    // number of a distinct syllable k, which is text_[starts_[k] .. starts_[k + 1]).
    TableArray<std::uint32_t> hanzi_;      // code points, ascending
    TableArray<std::uint32_t> first_;      // hanzi_.size() + 1 entries
    TableArray<std::uint16_t> syllables_;  // one per reading
    TableArray<std::uint32_t> starts_;     // the number of distinct syllables + 1 entries
    TableArray<char16_t> text_;            // the distinct syllables, back to back
};

// The readings of a hanzi written as the runs of a conversion with `options` write their
// syllable (AnnotatedRun::pinyin): the tone style (marks, none, or digits with the neutral 5 and
// v for ü as the options say, engine/SyllableStyle) and the letter case (Capital: the capital
// first letter of the tables, "Xíng" and "ài"; Upper or Lower per code point,
// engine/LetterCase). Without tone marks, readings that differ only in their tone are written
// once.
class StyledReadings {
  public:
    StyledReadings(const HanziReadings& readings, const ConversionOptions& options)
        : readings_(readings), options_(options) {}

    // The readings of the hanzi `text` (one code point; anything else has none).
    std::vector<std::u16string> Of(std::u16string_view text) const;

  private:
    const HanziReadings& readings_;
    ConversionOptions options_;
};

}  // namespace quillet
