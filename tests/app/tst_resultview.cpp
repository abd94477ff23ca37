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

    QString Convert(const QString& source, int perLine) {
        quillet::ConversionOptions options;
        options.DisplayMode = quillet::Display::PinyinHanzi;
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
    void hanziStandAtTheirSyllables_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("perLine");
        QFile prose(QFINDTESTDATA("../tables/prose.txt"));
        QVERIFY(prose.open(QIODevice::ReadOnly));
        QString sentences;
        for (const QString& line : QString::fromUtf8(prose.readAll()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && QChar::script(line[0].unicode()) == QChar::Script_Han) {
                sentences += line + QStringLiteral("\r\n");
            }
            if (sentences.size() > 1500) break;
        }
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
};

QTEST_MAIN(ResultViewTest)
#include "tst_resultview.moc"
