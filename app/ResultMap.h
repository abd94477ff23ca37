#pragma once

#include <QStringView>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnnotatedStream.h"
#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"

namespace quillet {

// Readings picked by the user for hanzi of one conversion's result: by the number of the hanzi
// in the source (0 for its first hanzi, counted as AnnotatedStream gives them), the syllable as
// the result box shows it.
using Corrections = std::map<std::uint32_t, std::u16string>;

// A sink for AnnotatedStream that hands the runs on to `sink` with the corrected syllables in
// place of the converted ones. With no corrections it is `sink` itself.
AnnotatedStream::Sink WithCorrections(const Corrections* corrections, AnnotatedStream::Sink sink);

// Which hanzi of the source each syllable of a conversion's result came from, and where each
// hanzi of a pinyin-with-hanzi result stands. Found by laying out a stand-in of the converted
// text in which every syllable and every hanzi is marked, so the places are those of the
// result; then checked against the result itself.
class ResultMap {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Hanzi {
        std::uint32_t source = 0;        // offset of the hanzi in the source
        std::uint32_t syllable = 0;      // offset of its syllable in the result
        std::uint32_t hanzi = kNone;     // offset of the hanzi in the result, when it is shown
        std::uint16_t syllableSize = 0;  // UTF-16 units
        std::uint8_t hanziSize = 0;      // 1, or 2 for a surrogate pair
    };

    // The map of `result`, which FinishConversion gave for `source` with `passes` and
    // `options`; nothing when the result cannot be mapped (a layout without its stand-in, a
    // source that holds the stand-in's characters or U+FFFF, a result over 4 GB).
    static std::optional<ResultMap> Build(const MarkingPasses& passes,
                                          const ConversionOptions& options,
                                          std::u16string_view source, QStringView result);

    std::size_t size() const { return hanzi_.size(); }
    const Hanzi& operator[](std::size_t k) const { return hanzi_[k]; }

    // Where `offset` of the result stands once the syllables of `corrections` replace those of
    // the result.
    qsizetype Shifted(qsizetype offset, const Corrections& corrections) const;
    // The hanzi whose syllable or shown hanzi holds `offset` or ends at it, in the result with
    // `corrections`.
    std::optional<std::size_t> HanziAt(qsizetype offset, const Corrections& corrections) const;
    // The hanzi at `offset` of the source.
    std::optional<std::size_t> HanziOfSource(std::size_t offset) const;

  private:
    std::vector<Hanzi> hanzi_;
};

// The hanzi that the dialog for hanzi `k` offers at first: the user row of two or more hanzi
// or the table word that read it, else the hanzi and the one right after it in the source
// (when there is one). Returns the first and the last hanzi's numbers.
std::pair<std::size_t, std::size_t> WordAround(const MarkingPasses& passes, bool toned,
                                               std::u16string_view source, const ResultMap& map,
                                               std::size_t k);

// Whether hanzi `k` and `k + 1` stand side by side in the source.
inline bool Adjacent(const ResultMap& map, std::size_t k) {
    return k + 1 < map.size() && map[k].source + map[k].hanziSize == map[k + 1].source;
}

}  // namespace quillet
