#include "app/PairedColumns.h"

#include <QList>
#include <algorithm>

namespace quillet {

namespace {

// The TAB-separated items of a line; the empty item after a final TAB does not count.
QList<QStringView> Items(QStringView line) {
    QList<QStringView> items = line.split(u'\t');
    if (items.size() > 1 && items.back().isEmpty()) items.removeLast();
    return items;
}

// Whether `lower` can be the hanzi item of the pinyin item `upper`: the same text, or the same
// text around one hanzi where the pinyin item has its syllable (punctuation, Latin or digits
// carried before it, punctuation kept after it).
bool ItemsPair(QStringView upper, QStringView lower) {
    if (upper == lower) return true;
    for (qsizetype at = 0; at < lower.size();) {
        char32_t c = lower[at].unicode();
        qsizetype size = 1;
        if (lower[at].isHighSurrogate() && at + 1 < lower.size() &&
            lower[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(lower[at], lower[at + 1]);
            size = 2;
        }
        if (QChar::script(c) == QChar::Script_Han) {
            const QStringView lead = lower.first(at), trail = lower.sliced(at + size);
            if (upper.size() > lead.size() + trail.size() && upper.startsWith(lead) &&
                upper.endsWith(trail) && upper[lead.size()].isLetter())
                return true;
        }
        at += size;
    }
    return false;
}

bool LinesPair(const QList<QStringView>& upper, const QList<QStringView>& lower) {
    if (upper.size() != lower.size()) return false;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        if (!ItemsPair(upper[i], lower[i])) return false;
    }
    return true;
}

}  // namespace

PairedColumns::PairedColumns(qreal gap, std::function<qreal(QStringView)> itemWidth)
    : gap_(gap), itemWidth_(std::move(itemWidth)) {}

std::vector<std::vector<qreal>> PairedColumns::Stops(std::span<const QStringView> lines,
                                                     std::size_t count) const {
    count = std::min(count, lines.size());
    // Each line is split into items once, when a match first needs it.
    std::vector<QList<QStringView>> items(lines.size());
    std::vector<bool> split(lines.size(), false);
    auto itemsOf = [&](std::size_t i) -> const QList<QStringView>& {
        if (!split[i]) {
            items[i] = Items(lines[i]);
            split[i] = true;
        }
        return items[i];
    };
    std::vector<std::vector<qreal>> stops(lines.size());

    // At each line, the fewest lines m such that the m lines from here pair item by item with
    // the m lines after them.
    for (std::size_t i = 0; i < count;) {
        std::size_t found = 0;
        for (std::size_t m = 1; m <= kMaxPairLines; ++m) {
            if (i + 2 * m > lines.size()) break;
            bool all = true;
            for (std::size_t j = 0; j < m && all; ++j) {
                all = LinesPair(itemsOf(i + j), itemsOf(i + m + j));
            }
            if (all) {
                found = m;
                break;
            }
        }
        if (found == 0) {
            ++i;
            continue;
        }
        for (std::size_t j = 0; j < found; ++j) {
            const QList<QStringView>& upper = itemsOf(i + j);
            const QList<QStringView>& lower = itemsOf(i + found + j);
            std::vector<qreal> columns{0};
            qreal x = 0;
            for (qsizetype k = 0; k < upper.size(); ++k) {
                x += std::max(itemWidth_(upper[k]), itemWidth_(lower[k])) + gap_;
                columns.push_back(x);
            }
            stops[i + j] = columns;
            stops[i + found + j] = std::move(columns);
        }
        i += 2 * found;
    }
    stops.resize(count);
    return stops;
}

}  // namespace quillet
