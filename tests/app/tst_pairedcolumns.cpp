// The column stops a pinyin row shares with its hanzi row: which lines pair, and where their
// columns start. Items are measured 10 per character and 20 per hanzi, with a gap of 5.
#include <QtTest>

#include "app/PairedColumns.h"

using quillet::PairedColumns;
using StopsList = QList<QList<qreal>>;

namespace {

// Sums 10 per code point and 20 per Han code point; walking UCS-4 makes a character outside the
// BMP count once, so U+20000 measures 20, not two surrogate units.
qreal ItemWidth(QStringView item) {
    qreal width = 0;
    for (char32_t c : item.toUcs4()) width += QChar::script(c) == QChar::Script_Han ? 20 : 10;
    return width;
}

}  // namespace

class PairedColumnsTest : public QObject {
    Q_OBJECT
  private slots:
    void stops_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("count");  // lines asked for; -1: all
        QTest::addColumn<StopsList>("stops");
        // An empty stops list, expected for each line that is left unpaired.
        const QList<qreal> none;

        // Each column takes the wider of its two items plus the gap of 5: ZHUANG measures 60
        // against 20 for 壮, so the second column starts at 0 + 60 + 5 = 65, and CHUANG puts the
        // final stop at 65 + 60 + 5 = 130.
        QTest::newRow("syllables wider than their hanzi")
            << QStringList{"ZHUANG\tCHUANG", "壮\t床"} << -1
            << StopsList{{0, 65, 130}, {0, 65, 130}};
        QTest::newRow("hanzi wider than their syllables")
            << QStringList{"A\tE", "阿\t额"} << -1 << StopsList{{0, 25, 50}, {0, 25, 50}};
        QTest::newRow("punctuation carried into an item, punctuation alone")
            << QStringList{"“CHUANG\t”、", "“闯\t”、"} << -1
            << StopsList{{0, 75, 100}, {0, 75, 100}};
        // 2024NIAN measures 80 against 60 for 2024年, giving a stop at 85; ZhuangXIANG measures 110
        // against 80 for Zhuang乡, giving 85 + 110 + 5 = 200.
        QTest::newRow("digits and Latin carried into an item")
            << QStringList{"2024NIAN\tZhuangXIANG", "2024年\tZhuang乡"} << -1
            << StopsList{{0, 85, 200}, {0, 85, 200}};
        // GUANG， measures 60, giving 65; （QU measures 30, giving 100; NIAN）。 measures 60, giving
        // 165.
        QTest::newRow("punctuation kept after the syllable")
            << QStringList{"GUANG，\t（QU\tNIAN）。", "光，\t（去\t年）。"} << -1
            << StopsList{{0, 65, 100, 165}, {0, 65, 100, 165}};
        QTest::newRow("hanzi outside the BMP")
            << QStringList{"ZHANG", QString::fromUcs4(U"\U00020000")} << -1
            << StopsList{{0, 55}, {0, 55}};
        QTest::newRow("final TAB")
            << QStringList{"ZHUANG\t", "壮\t"} << -1 << StopsList{{0, 65}, {0, 65}};
        QTest::newRow("row split over two lines")
            << QStringList{"A\tB", "C", "阿\t波", "从"} << -1
            << StopsList{{0, 25, 50}, {0, 25}, {0, 25, 50}, {0, 25}};
        QTest::newRow("a line in no pair, then a pair")
            << QStringList{"hello world", "ZHUANG", "壮"} << -1
            << StopsList{none, {0, 65}, {0, 65}};
        // The first two lines pair, so the second 壮 has no partner and gets no stops.
        QTest::newRow("rows pair from the top down")
            << QStringList{"ZHUANG", "壮", "壮"} << -1 << StopsList{{0, 65}, {0, 65}, none};
        QTest::newRow("partner after the lines asked for")
            << QStringList{"X", "ZHUANG", "壮"} << 2 << StopsList{none, {0, 65}};
        QTest::newRow("different counts of items")
            << QStringList{"ZHUANG\tCHUANG", "壮"} << -1 << StopsList{none, none};
        QTest::newRow("different carried text")
            << QStringList{"“ZHUANG", "（壮"} << -1 << StopsList{none, none};
        QTest::newRow("different text after the syllable")
            << QStringList{"GUANG，", "光。"} << -1 << StopsList{none, none};
        QTest::newRow("no syllable where the hanzi stands")
            << QStringList{"2024", "202年"} << -1 << StopsList{none, none};
        QTest::newRow("hanzi row without its hanzi")
            << QStringList{"ZHUANG", "Z"} << -1 << StopsList{none, none};
    }

    void stops() {
        QFETCH(QStringList, lines);
        QFETCH(int, count);
        QFETCH(StopsList, stops);

        const std::vector<QStringView> views(lines.begin(), lines.end());
        // A count of -1 asks for every line.
        const auto found =
            PairedColumns(5, ItemWidth).Stops(views, count < 0 ? views.size() : std::size_t(count));
        // One stops list comes back for each line asked for, paired or not.
        QCOMPARE(found.size(), std::size_t(stops.size()));
        for (qsizetype i = 0; i < stops.size(); ++i) {
            QCOMPARE(QList<qreal>(found[i].begin(), found[i].end()), stops[i]);
        }
    }
};

QTEST_APPLESS_MAIN(PairedColumnsTest)
#include "tst_pairedcolumns.moc"
