// The result box's text store on its own: after every edit, undo and redo its line index
// finds the same lines, line of an offset and box positions as a plain split of the text.
#include <QtTest>

#include "app/IndexedText.h"

using quillet::IndexedText;

namespace {

// Replaces the text from (fromLine, fromColumn) to (toLine, toColumn); a column of -1 is the
// end of the line.
struct Splice {
    // Line and column numbers count CR LF-separated lines and UTF-16 units in the text as it
    // stands before this splice, which after the first splice is the already edited text.
    qsizetype fromLine, fromColumn, toLine, toColumn;
    // May hold any mix of LF, lone CR and CR LF; the store is handed it raw and must turn the
    // breaks into CR LF itself, while the expected text uses the WithCrLf form.
    QString inserted;
};
using Splices = QList<Splice>;

QString Numbered(int lines) {
    QStringList all;
    for (int i = 0; i < lines; ++i) all << QStringLiteral("line %1").arg(i);
    return all.join(QStringLiteral("\r\n"));
}

QString WithCrLf(QString text) {
    // CR LF is folded to LF first so its CR is not turned into a second break by the lone-CR step:
    // "a\r\r\nb" becomes "a\r\nb", then "a\n\nb", then "a\r\n\r\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

qsizetype OffsetOf(const QString& text, qsizetype line, qsizetype column) {
    qsizetype start = 0;
    // Steps past `line` LFs to reach that line's first unit; the text is expected to use CR LF and
    // to have that many lines.
    for (; line > 0; --line) start = text.indexOf(u'\n', start) + 1;
    if (column >= 0) return start + column;
    const qsizetype lf = text.indexOf(u'\n', start);
    // A column of -1 lands on the CR, just before the break, so a splice ending there keeps the
    // break; the last line has no LF, so the end of the text is used.
    return lf < 0 ? text.size() : lf - 1;
}

// The first place where the index disagrees with a plain split of the text; empty if none.
QString IndexProblem(const IndexedText& store) {
    // The reference stays valid because the store is not edited while this function runs.
    const QString& text = store.Text();
    // A trailing CR LF gives an empty last line and an empty text gives one empty line, so the
    // index must always report at least one line.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (store.LineCount() != lines.size()) {
        return QStringLiteral("%1 lines, the index has %2")
            .arg(lines.size())
            .arg(store.LineCount());
    }
    qsizetype start = 0;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const IndexedText::Line line = store.LineAt(l);
        if (line.start != start || line.end != start + lines[l].size()) {
            return QStringLiteral("line %1 at %2..%3, the index has %4..%5")
                .arg(l)
                .arg(start)
                .arg(start + lines[l].size())
                .arg(line.start)
                .arg(line.end);
        }
        // Skips the two break units to reach the start of the next line.
        start += lines[l].size() + 2;
    }
    qsizetype breaks = 0;
    // The `<=` includes the end offset, which must map to the last line and to the last box
    // position.
    for (qsizetype offset = 0; offset <= text.size(); ++offset) {
        // An offset counts as being on the line after every LF before it, so the offset between CR
        // and LF still belongs to the line the CR ends.
        if (offset > 0 && text[offset - 1] == u'\n') ++breaks;
        if (store.LineOfOffset(offset) != breaks) {
            return QStringLiteral("offset %1 on line %2, the index says %3")
                .arg(offset)
                .arg(breaks)
                .arg(store.LineOfOffset(offset));
        }
        if (offset < text.size() && text[offset] == u'\n') continue;  // between CR and LF
        // Each CR LF takes one box position, so the position is the offset less the LFs passed: in
        // "a\r\nb" offsets 0, 1, 3 and 4 are positions 0, 1, 2 and 3, and offset 2 has none.
        const qsizetype position = offset - breaks;
        if (store.BoxPosition(offset) != position ||
            store.OffsetOfBoxPosition(position) != offset) {
            return QStringLiteral("offset %1 is box position %2, the index has %3 and back %4")
                .arg(offset)
                .arg(position)
                .arg(store.BoxPosition(offset))
                .arg(store.OffsetOfBoxPosition(position));
        }
    }
    // text.size() is past the last box position whenever the text holds a break, so it must come
    // back clamped to the end of the text.
    if (store.OffsetOfBoxPosition(-1) != 0 ||
        store.OffsetOfBoxPosition(text.size()) != text.size()) {
        return QStringLiteral("box positions outside the text are not clamped");
    }
    return {};
}

}  // namespace

// Lets QTest keep a list of splices in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(Splices)

class IndexedTextTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs the loaded text with the CR LF text the store must keep and index.
    void lineBreaksOnLoad_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("CR LF kept") << "a\r\nb"
                                    << "a\r\nb";
        QTest::newRow("LF") << "a\nb\n"
                            << "a\r\nb\r\n";
        QTest::newRow("lone CR") << "a\rb\r"
                                 << "a\r\nb\r\n";
        QTest::newRow("CR then CR LF") << "a\r\r\nb"
                                       << "a\r\n\r\nb";
        QTest::newRow("LF CR") << "a\n\rb"
                               << "a\r\n\r\nb";
        QString lf = Numbered(200);
        lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QTest::newRow("200 lines with LF") << lf << Numbered(200);
    }
    void lineBreaksOnLoad() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // Only the constructor normalises here; no edit is made.
        const IndexedText store(text);
        QCOMPARE(store.Text(), stored);
        QCOMPARE(IndexProblem(store), QString());
    }

    // Edits in a text of `lines` lines, around the index entries of lines 64 and 128.
    void splices_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<Splices>("splices");
        // 130 lines of "x", each ending in CR LF, so inserting it moves every later line down by
        // 130.
        const QString many = QStringLiteral("x\r\n").repeated(130);

        QTest::newRow("break added in the first stride") << 200 << Splices{{10, 2, 10, 2, "\r\n"}};
        QTest::newRow("breaks removed at an entry's line")
            << 200 << Splices{{63, -1, 64, 0, ""}, {62, -1, 63, 0, ""}};
        QTest::newRow("breaks removed across two entries") << 200 << Splices{{60, 3, 140, 1, ""}};
        QTest::newRow("130 breaks added near the top") << 200 << Splices{{1, 0, 1, 0, many}};
        QTest::newRow("lines replaced by fewer") << 200 << Splices{{30, 0, 100, 0, "a\r\nb\r\n"}};
        QTest::newRow("LF and lone CR inserted") << 200 << Splices{{70, 2, 70, 4, "a\nb\rc"}};
        QTest::newRow("no break, before an entry") << 200 << Splices{{5, 0, 5, 3, "longer text"}};
        QTest::newRow("no break, at an entry's line start")
            << 200 << Splices{{64, 0, 64, 2, "X"}, {128, 0, 128, 0, "YY"}};
        QTest::newRow("no break, last line of a stride") << 200 << Splices{{127, 1, 127, -1, ""}};
        QTest::newRow("text grows past a stride at its end")
            << 64 << Splices{{63, -1, 63, -1, "\r\nlast"}};
        QTest::newRow("text shrinks below a stride") << 65 << Splices{{63, -1, 64, -1, ""}};
        QTest::newRow("everything removed, then written")
            << 200 << Splices{{0, 0, 199, -1, ""}, {0, 0, 0, 0, "a\r\nb"}};
        QTest::newRow("hanzi and a pair of surrogates")
            << 150 << Splices{{66, 1, 66, 1, "中\r\n𠀀文"}, {67, 0, 67, 2, ""}};
        QTest::newRow("one edit after another") << 300
                                                << Splices{{250, 0, 250, 0, many},
                                                           {10, 0, 90, 0, ""},
                                                           {0, 0, 0, 0, "\r\n\r\n"},
                                                           {150, -1, 151, 0, " "},
                                                           {299, 0, 299, -1, "end\r\n"}};
    }
    // Applies each splice to a plain QString and to the store side by side, comparing text and
    // index after every step.
    void splices() {
        QFETCH(int, lines);
        QFETCH(Splices, splices);
        QString expected = Numbered(lines);
        IndexedText store(expected);
        for (const Splice& s : splices) {
            // Offsets are taken from the expected text, which equals the store's text after each
            // step that passed.
            const qsizetype from = OffsetOf(expected, s.fromLine, s.fromColumn);
            const qsizetype to = OffsetOf(expected, s.toLine, s.toColumn);
            const QString inserted = WithCrLf(s.inserted);
            expected.replace(from, to - from, inserted);
            // Replace returns the offset just after what it inserted, in stored units: "a\nb\rc"
            // is stored as "a\r\nb\r\nc", so it returns from + 7.
            QCOMPARE(store.Replace(from, to - from, s.inserted), from + inserted.size());
            QCOMPARE(store.Text(), expected);
            QCOMPARE(IndexProblem(store), QString());
        }
    }

    // Undo takes the edits back one by one to the text loaded, and redo makes them again; each
    // names the place of the text it restored.
    void undoAndRedo_data() { splices_data(); }
    void undoAndRedo() {
        QFETCH(int, lines);
        QFETCH(Splices, splices);
        IndexedText store(Numbered(lines));
        // states[k] is the text before edit k and states[k + 1] the text after it.
        QStringList states{store.Text()};
        QList<IndexedText::Span> removed, inserted;
        for (const Splice& s : splices) {
            const QString& text = store.Text();
            const qsizetype from = OffsetOf(text, s.fromLine, s.fromColumn);
            const qsizetype to = OffsetOf(text, s.toLine, s.toColumn);
            // The span the edit replaces is what Undo must report once it puts the old text back.
            removed << IndexedText::Span{from, to};
            // The span Replace wrote is what Redo must report when it writes the same text again.
            inserted << IndexedText::Span{from, store.Replace(from, to - from, s.inserted)};
            states << store.Text();
        }
        // Nothing has been undone yet, so there is nothing to redo.
        QVERIFY(!store.Redo());

        // Undo runs from the newest edit back to the oldest.
        for (qsizetype k = splices.size() - 1; k >= 0; --k) {
            const auto restored = store.Undo();
            QVERIFY(restored);
            QCOMPARE(store.Text(), states[k]);
            QCOMPARE(restored->start, removed[k].start);
            QCOMPARE(restored->end, removed[k].end);
            QCOMPARE(IndexProblem(store), QString());
        }
        QVERIFY(!store.Undo());

        for (qsizetype k = 0; k < splices.size(); ++k) {
            const auto restored = store.Redo();
            QVERIFY(restored);
            QCOMPARE(store.Text(), states[k + 1]);
            QCOMPARE(restored->start, inserted[k].start);
            QCOMPARE(restored->end, inserted[k].end);
            QCOMPARE(IndexProblem(store), QString());
        }
        QVERIFY(!store.Redo());
    }

    // Two edits, one undo, then a new edit: the undone edit can no longer be redone, and exactly
    // two edits are left to undo.
    void editAfterUndoForgetsRedo() {
        IndexedText store(Numbered(100));
        const QString loaded = store.Text();
        store.Replace(0, 0, QStringLiteral("a\r\n"));
        store.Replace(0, 0, QStringLiteral("b\r\n"));
        QVERIFY(store.Undo());
        // After the undo the text starts "a\r\nline 0", so offsets 0..4 are "a\r\nl", and they
        // become "c".
        store.Replace(0, 4, QStringLiteral("c"));
        QVERIFY(!store.Redo());
        QVERIFY(store.Undo());
        QVERIFY(store.Undo());
        // The history is used up; the text is back to what was loaded.
        QVERIFY(!store.Undo());
        QCOMPARE(store.Text(), loaded);
        QCOMPARE(IndexProblem(store), QString());
    }
};

// The store needs no application object, so none is created.
QTEST_APPLESS_MAIN(IndexedTextTest)
#include "tst_indexedtext.moc"
