// The clipboard commands of the context menu (select all, copy, cut, paste) on both boxes,
// the order of the clipboard calls, a clipboard that fails, and the keyboard shortcuts.
#include <QApplication>
#include <QClipboard>
#include <stdexcept>

#include "MenuTestSupport.h"

using namespace menutest;

class ClipboardTest : public QObject {
    Q_OBJECT
  private:
    QClipboard* clipboard() { return QApplication::clipboard(); }

  private slots:
    void copyOrCutNothingSelectedEmptiesClipboard_data() {
        QTest::addColumn<bool>("cutting");
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("copy, source box") << false << false;
        QTest::newRow("cut, source box") << true << false;
        QTest::newRow("copy, result box") << false << true;
        QTest::newRow("cut, result box") << true << true;
    }
    void copyOrCutNothingSelectedEmptiesClipboard() {
        QFETCH(bool, cutting);
        QFETCH(bool, resultBox);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        TextBox* box = resultBox ? static_cast<TextBox*>(ui.resultBox) : ui.sourceBox;
        box->SetText(QStringLiteral("abc"));
        Select(box, 1, 0);
        clipboard()->setText(QStringLiteral("earlier"));
        QVERIFY(Choose(f, box, cutting ? ui.cutAction : ui.copyAction));
        QVERIFY(clipboard()->text().isEmpty());
        QCOMPARE(box->Text(), QStringLiteral("abc"));
        // A later paste inserts nothing.
        QVERIFY(Choose(f, box, ui.pasteAction));
        QCOMPARE(box->Text(), QStringLiteral("abc"));
        QVERIFY(f.LastMessage().isEmpty());
    }

    void cutAndPaste_data() {
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("source box") << false;
        QTest::newRow("result box") << true;
    }
    void cutAndPaste() {
        QFETCH(bool, resultBox);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        TextBox* box = resultBox ? static_cast<TextBox*>(ui.resultBox) : ui.sourceBox;
        box->SetText(QStringLiteral("Zhōng\r\nGuó"));
        Select(box, 3, 4);  // "ng", the line break, "G"
        QVERIFY(Choose(f, box, ui.cutAction));
        QCOMPARE(clipboard()->text(), QStringLiteral("ng\nG"));
        QCOMPARE(box->Text(), QStringLiteral("Zhōuó"));
        Select(box, 5, 0);
        QVERIFY(Choose(f, box, ui.pasteAction));
        QCOMPARE(box->Text(), QStringLiteral("Zhōuóng\r\nG"));
        QCOMPARE(clipboard()->text(), QStringLiteral("ng\nG"));  // paste keeps it
    }

    void pasteEmptyClipboardDeletesSelection() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        ui.sourceBox->SetText(QStringLiteral("abcd"));
        clipboard()->clear();
        Select(ui.sourceBox, 1, 2);
        QVERIFY(Choose(f, ui.sourceBox, ui.pasteAction));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("ad"));
        Select(ui.sourceBox, 1, 0);
        QVERIFY(Choose(f, ui.sourceBox, ui.pasteAction));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("ad"));
    }

    void selectAll() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QVERIFY(Choose(f, ui.sourceBox, ui.selectAllAction));
        QCOMPARE(ui.sourceBox->textCursor().selectionStart(), 0);
        QCOMPARE(ui.sourceBox->textCursor().selectionEnd(), 0);

        ui.resultBox->SetText(QStringLiteral("一\r\n二\r\n"));
        clipboard()->setText(QStringLiteral("kept"));
        QVERIFY(Choose(f, ui.resultBox, ui.selectAllAction));
        QCOMPARE(ui.resultBox->SelText(), ui.resultBox->Text());
        QCOMPARE(clipboard()->text(), QStringLiteral("kept"));  // select all leaves it alone
    }

    void copyResultPasteIntoSource() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        const QString result = QStringLiteral("Zhōng\tGuó\t\r\n中\t国\t");
        ui.resultBox->SetText(result);
        ui.sourceBox->SetText(QStringLiteral("旧"));
        QVERIFY(Choose(f, ui.resultBox, ui.selectAllAction));
        QVERIFY(Choose(f, ui.resultBox, ui.copyAction));
        QVERIFY(Choose(f, ui.sourceBox, ui.selectAllAction));
        QVERIFY(Choose(f, ui.sourceBox, ui.pasteAction));
        QCOMPARE(ui.sourceBox->Text(), result);
        QCOMPARE(ui.resultBox->Text(), result);
    }

    // With no box named (the menu never opened), copy and cut only clear the clipboard.
    void noBoxNamed() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        ui.sourceBox->SetText(QStringLiteral("abc"));
        Select(ui.sourceBox, 0, 3);
        clipboard()->setText(QStringLiteral("x"));
        ui.copyAction->trigger();
        QVERIFY(clipboard()->text().isEmpty());
        clipboard()->setText(QStringLiteral("x"));
        ui.cutAction->trigger();
        QVERIFY(clipboard()->text().isEmpty());
        ui.pasteAction->trigger();
        ui.selectAllAction->trigger();
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("abc"));
        QCOMPARE(ui.sourceBox->SelText(), QStringLiteral("abc"));
    }

    // Copying and cutting show the busy cursor while the text goes to the clipboard (a long
    // result takes a moment), and put it back afterwards, on both boxes.
    void busyCursorWhileCopying() {
        QList<int> shapes;
        quillet::ClipboardAccess fake;
        fake.clear = [] {};
        fake.put = [&](const QString&) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes << (cursor ? cursor->shape() : -1);
            return true;
        };
        MainWindow::Environment environment;
        environment.clipboard = fake;
        Window w(std::move(environment));
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        ui.sourceBox->SetText(QStringLiteral("abcd"));
        ui.resultBox->SetText(QStringLiteral("Zhōng"));
        for (TextBox* box :
             {static_cast<TextBox*>(ui.sourceBox), static_cast<TextBox*>(ui.resultBox)}) {
            Select(box, 0, 2);
            QVERIFY(Choose(f, box, ui.copyAction));
        }
        Select(ui.sourceBox, 0, 2);
        QVERIFY(Choose(f, ui.sourceBox, ui.cutAction));
        QCOMPARE(shapes, (QList<int>{Qt::WaitCursor, Qt::WaitCursor, Qt::WaitCursor}));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Ctrl+C on a long result shows the busy cursor at once and until the text is on the
    // clipboard.
    void busyCursorWhileCopyingALongResult() {
        Window w;
        const WindowControls ui(*w.form);
        const QString line = QStringLiteral("Zhōng Huá\r\n");
        ui.resultBox->SetText(line.repeated(500000));
        ui.resultBox->setFocus();
        QTest::keyClick(ui.resultBox, Qt::Key_A, Qt::ControlModifier);
        QSignalSpy changed(clipboard(), &QClipboard::dataChanged);
        QTest::keyClick(ui.resultBox, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(changed.wait(60000));
        QTRY_VERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(clipboard()->text().size(), 500000 * (line.size() - 1));
    }

    // The order of the clipboard calls, and a clipboard that fails or throws.
    void orderAndFailures() {
        QStringList calls;
        bool failing = false;
        quillet::ClipboardAccess fake;
        fake.clear = [&] {
            calls << QStringLiteral("clear");
            if (failing) throw std::runtime_error("busy");
        };
        fake.put = [&](const QString& text) {
            calls << QStringLiteral("put ") + text;
            return !failing;
        };
        fake.read = [&]() -> std::optional<QString> {
            calls << QStringLiteral("read");
            if (failing) return std::nullopt;
            return QStringLiteral("P");
        };
        MainWindow::Environment environment;
        environment.clipboard = fake;
        Window w(std::move(environment));
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        ui.sourceBox->SetText(QStringLiteral("abcd"));

        Select(ui.sourceBox, 1, 2);
        QVERIFY(Choose(f, ui.sourceBox, ui.copyAction));
        QVERIFY(Choose(f, ui.sourceBox, ui.cutAction));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("ad"));
        QVERIFY(Choose(f, ui.sourceBox, ui.pasteAction));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("aPd"));
        QVERIFY(Choose(f, ui.sourceBox, ui.selectAllAction));
        QCOMPARE(calls, (QStringList{"clear", "put bc", "clear", "put bc", "read"}));
        QVERIFY(f.LastMessage().isEmpty());

        // Failing: cut keeps the selection and says so; paste works as with an empty
        // clipboard and says so.
        failing = true;
        Select(ui.sourceBox, 1, 1);
        QVERIFY(Choose(f, ui.sourceBox, ui.copyAction));
        QVERIFY(f.LastMessage().contains(QStringLiteral("剪贴板")));
        CloseMessages(f);
        QVERIFY(Choose(f, ui.sourceBox, ui.cutAction));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("aPd"));
        QVERIFY(f.LastMessage().contains(QStringLiteral("没有剪掉")));
        CloseMessages(f);
        QVERIFY(Choose(f, ui.sourceBox, ui.pasteAction));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("ad"));
        QVERIFY(f.LastMessage().contains(QStringLiteral("无法读取剪贴板")));
        CloseMessages(f);
    }

    // Every way of copying puts the same line ends on the clipboard: LF, as Qt's own
    // copy does.
    void lineEndsOnClipboard_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("resultBox");
        for (const char* how : {"menu copy", "menu cut", "Ctrl+C", "Ctrl+X"}) {
            QTest::addRow("%s, source box", how) << QString::fromLatin1(how) << false;
            QTest::addRow("%s, result box", how) << QString::fromLatin1(how) << true;
        }
    }
    void lineEndsOnClipboard() {
        QFETCH(QString, how);
        QFETCH(bool, resultBox);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        TextBox* box = resultBox ? static_cast<TextBox*>(ui.resultBox) : ui.sourceBox;
        box->SetText(QStringLiteral("Zhōng\tGuó\r\n中\t国\r\n\r\nend"));
        Select(box, 0, 20);
        if (how == "menu copy" || how == "menu cut") {
            QVERIFY(Choose(f, box, how == "menu copy" ? ui.copyAction : ui.cutAction));
        } else {
            box->Widget()->setFocus();
            QTest::keyClick(box->Widget(), how == "Ctrl+C" ? Qt::Key_C : Qt::Key_X,
                            Qt::ControlModifier);
        }
        QCOMPARE(clipboard()->text(), QStringLiteral("Zhōng\tGuó\n中\t国\n\nend"));
    }

    void keyboardShortcutsInBoxes() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        ui.resultBox->SetText(QStringLiteral("Pīn Yīn"));
        ui.resultBox->setFocus();
        QTest::keyClick(ui.resultBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.resultBox, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard()->text(), QStringLiteral("Pīn Yīn"));
        ui.sourceBox->setFocus();
        QTest::keyClick(ui.sourceBox, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(ui.sourceBox, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("Pīn YīnPīn Yīn"));
        QTest::keyClick(ui.sourceBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.sourceBox, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(ui.sourceBox->Text().isEmpty());
        QCOMPARE(clipboard()->text(), QStringLiteral("Pīn YīnPīn Yīn"));
    }
};

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
