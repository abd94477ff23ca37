#pragma once

#include <QStringView>
#include <functional>
#include <span>
#include <vector>

namespace quillet {

// The tab stops a pinyin row shares with its hanzi row. Both rows are TAB-separated items, the
// same number of them; each hanzi item is its pinyin item with the syllable replaced by one
// hanzi (the punctuation, Latin or digits carried in front of the syllable and the punctuation
// after it stay), or the very same text. A row that a line break of the source split over several
// lines is followed by its partner over as many lines, line for line. Each column of a pair is as
// wide as the wider of its two items plus a gap, so every hanzi stands at the x of its syllable.
class PairedColumns {
  public:
    // The most lines one row of a pair may span.
    static constexpr std::size_t kMaxPairLines = 16;

    // `itemWidth` measures one item as it is drawn; `gap` follows every column.
    PairedColumns(qreal gap, std::function<qreal(QStringView)> itemWidth);

    // The tab stops of lines[0] to lines[count - 1] (no line breaks in them): the x where each
    // column starts, the first at 0. Pairs are found from the top down, at each line the
    // fewest lines that pair with as many after them; the lines from `count` on are read only
    // as partners of the ones before. A line in no pair gets an empty list: evenly spaced
    // stops.
    std::vector<std::vector<qreal>> Stops(std::span<const QStringView> lines,
                                          std::size_t count) const;

  private:
    qreal gap_;
    std::function<qreal(QStringView)> itemWidth_;
};

}  // namespace quillet
