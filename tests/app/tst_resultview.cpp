// The result box on its own: the columns of real conversion results as drawn. Its text store
// and the column stops have suites of their own (tst_indexedtext, tst_pairedcolumns).
#include <QtTest>

#include "app/ResultView.h"
#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "engine/MarkingPasses.h"

using quillet::ResultView;

namespace {

bool EndsWithHan(QStringView cell) {
    return !cell.isEmpty() && QChar::script(cell.back().unicode()) == QChar::Script_Han;
}

bool EndsWithLetter(QStringView cell) { return !cell.isEmpty() && cell.back().isLetter(); }

// Box position of each line start (a line break counts one).
QList<qsizetype> LineStarts(const QStringList& lines) {
    QList<qsizetype> starts;
    qsizetype at = 0;
    for (const QString& line : lines) {
        starts << at;
        at += line.size() + 1;
    }
    return starts;
}

}  // namespace

class ResultViewTest : public QObject {
    Q_OBJECT
  private:
    quillet::PinyinDictionary dictionary_;
    std::unique_ptr<quillet::MarkingPasses> passes_;

    QString Convert(const QString& source, int perLine,
                    quillet::Display display = quillet::Display::PinyinHanzi) {
        quillet::ConversionOptions options;
        options.DisplayMode = display;
        options.LetterCase = quillet::Casing::Upper;  // the widest syllables
        options.ItemsPerLine = perLine;
        return QString::fromStdU16String(
            quillet::FinishConversion(*passes_, options, source.toStdU16String()));
    }

  private slots:
    void initTestCase() {
        const auto problems = quillet::LoadPinyinDictionary(dictionary_);
        QVERIFY(problems.empty());
        passes_ = std::make_unique<quillet::MarkingPasses>(dictionary_);
    }

    // The syllables and the hanzi of a result, each in text order, belong together one by
    // one. Each hanzi must be drawn at the x of its syllable, on the row of its own line.
    static QString Prose() {
        QFile prose(QFINDTESTDATA("../tables/prose.txt"));
        if (!prose.open(QIODevice::ReadOnly)) return {};
        QString sentences;
        for (const QString& line : QString::fromUtf8(prose.readAll()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && QChar::script(line[0].unicode()) == QChar::Script_Han) {
                sentences += line + QStringLiteral("\r\n");
            }
            if (sentences.size() > 1500) break;
        }
        return sentences;
    }

    void hanziStandAtTheirSyllables_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("perLine");
        const QString sentences = Prose();
        QVERIFY(!sentences.isEmpty());
        const QString wide = QStringLiteral(
            "壮床爽撞创双装窗霜。状况：2024年，Zhuang乡的床上很爽！\t“闯”、壮（zhuàng）\r\n\r\n"
            "床前明月光，疑是地上霜。");
        for (int n : {1, 3, 10, 30}) {
            QTest::addRow("long syllables, %d", n) << wide << n;
            QTest::addRow("prose, %d", n) << sentences << n;
        }
    }
    void hanziStandAtTheirSyllables() {
        QFETCH(QString, source);
        QFETCH(int, perLine);
        const QString result = Convert(source, perLine);
        QVERIFY(!result.isEmpty());

        ResultView view;
        view.resize(545, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.SetText(result);

        const QStringList lines = result.split(QStringLiteral("\r\n"));
        QCOMPARE(view.LineCount(), lines.size());
        const QList<qsizetype> starts = LineStarts(lines);
        // Cells ending with a hanzi, and cells ending with a letter (a syllable, perhaps
        // after carried text), each in text order: the k-th of one kind belongs to the k-th of
        // the other, and both carry the same text before the syllable or the hanzi.
        struct Cell {
            qsizetype line;
            qsizetype start;  // box position
            qsizetype size;
        };
        QList<Cell> syllables, hanzi;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            qsizetype at = starts[l];
            for (QStringView cell : QStringView(lines[l]).split(u'\t')) {
                if (EndsWithHan(cell)) {
                    hanzi << Cell{l, at, cell.size()};
                } else if (EndsWithLetter(cell)) {
                    syllables << Cell{l, at, cell.size()};
                }
                at += cell.size() + 1;
            }
        }
        QVERIFY(hanzi.size() > 0);
        QCOMPARE(syllables.size(), hanzi.size());
        const qreal fromTop = view.CharRect(0).top();
        const qreal lineHeight = view.CharRect(0).height();
        for (qsizetype k = 0; k < hanzi.size(); ++k) {
            const Cell& h = hanzi[k];
            const Cell& y = syllables[k];
            QVERIFY(y.line < h.line);
            const QRectF hanziAt = view.CharRect(h.start + h.size - 1);
            const QRectF syllableAt = view.CharRect(y.start + h.size - 1);
            if (hanziAt.left() != syllableAt.left()) {
                QFAIL(qPrintable(
                    QStringLiteral("line %1 '%2' x %3, its syllable on line %4 '%5' x %6")
                        .arg(h.line)
                        .arg(lines[h.line])
                        .arg(hanziAt.left())
                        .arg(y.line)
                        .arg(lines[y.line])
                        .arg(syllableAt.left())));
            }
            // One screen row per line: nothing wrapped.
            QCOMPARE(hanziAt.top(), fromTop + h.line * lineHeight);
            QCOMPARE(syllableAt.top(), fromTop + y.line * lineHeight);
        }
    }

    // The layout that keeps the source's lines: each pinyin row is followed by its hanzi row,
    // item for item, and an empty line stands for an empty source line. In every pair each
    // hanzi is drawn at the x of the first letter of its syllable (the text carried before it
    // is the same in both items), and other items start at the same x in both rows.
    void hanziStandAtTheirSyllablesInRowsOfTheSourceLines_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("perLine");
        const QString poem = QStringLiteral(
            "静夜思\r\n\r\n床前明月光，\r\n疑是地上霜。\r\n\r\n举头望明月，\r\n低头思故乡。\r\n"
            "“iPhone 15 Pro”的价格是7999元，GDP增长了3.5%（去年）。\r\n"
            "壮床爽撞创双装窗霜。状况：2024年，Zhuang乡的床上很爽！\t“闯”、壮（zhuàng）\r\n");
        const QString prose = Prose();
        QVERIFY(!prose.isEmpty());
        for (int n : {1, 3, 10, 30}) {
            QTest::addRow("poem, %d", n) << poem << n;
            QTest::addRow("prose, %d", n) << prose << n;
        }
    }
    void hanziStandAtTheirSyllablesInRowsOfTheSourceLines() {
        QFETCH(QString, source);
        QFETCH(int, perLine);
        const QString result = Convert(source, perLine, quillet::Display::PinyinHanziLines);
        ResultView view;
        view.resize(545, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.SetText(result);

        const QStringList lines = result.split(QStringLiteral("\r\n"));
        QCOMPARE(view.LineCount(), lines.size());
        const QList<qsizetype> starts = LineStarts(lines);
        const qreal fromTop = view.CharRect(0).top();
        const qreal lineHeight = view.CharRect(0).height();
        int hanziChecked = 0;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            if (lines[l].isEmpty()) continue;
            QVERIFY2(l + 1 < lines.size(), qPrintable(lines[l]));
            const QList<QStringView> pinyin = QStringView(lines[l]).split(u'\t');
            const QList<QStringView> hanzi = QStringView(lines[l + 1]).split(u'\t');
            QCOMPARE(hanzi.size(), pinyin.size());
            for (qsizetype k = 0; k < hanzi.size(); ++k) {
                const qsizetype pinyinAt = starts[l] + (pinyin[k].data() - lines[l].data());
                const qsizetype hanziAt = starts[l + 1] + (hanzi[k].data() - lines[l + 1].data());
                // The hanzi of the item, else its start.
                qsizetype offset = 0;
                while (offset < hanzi[k].size() &&
                       QChar::script(hanzi[k][offset].unicode()) != QChar::Script_Han)
                    ++offset;
                if (offset == hanzi[k].size()) {
                    offset = 0;
                } else {
                    ++hanziChecked;
                    QVERIFY(pinyin[k][offset].isLetter());
                }
                const QRectF under = view.CharRect(hanziAt + offset);
                const QRectF over = view.CharRect(pinyinAt + offset);
                if (under.left() != over.left()) {
                    QFAIL(
                        qPrintable(QStringLiteral("'%1' on line %2 at x %3, '%4' above it at x %5")
                                       .arg(hanzi[k])
                                       .arg(l + 1)
                                       .arg(under.left())
                                       .arg(pinyin[k])
                                       .arg(over.left())));
                }
                QCOMPARE(over.top(), fromTop + l * lineHeight);
                QCOMPARE(under.top(), fromTop + (l + 1) * lineHeight);
            }
            ++l;  // past the hanzi row
        }
        QVERIFY(hanziChecked > 20);
    }
};

QTEST_MAIN(ResultViewTest)
#include "tst_resultview.moc"
