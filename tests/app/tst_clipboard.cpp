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
        Form1& f = *w.form;
        const FormControls ui(f);
        TextBox* box = resultBox ? static_cast<TextBox*>(ui.text5) : ui.text4;
        box->SetText(QStringLiteral("abc"));
        Select(box, 1, 0);
        clipboard()->setText(QStringLiteral("earlier"));
        QVERIFY(Choose(f, box, cutting ? ui.cut : ui.copy));
        QVERIFY(clipboard()->text().isEmpty());
        QCOMPARE(box->Text(), QStringLiteral("abc"));
        // A later paste inserts nothing.
        QVERIFY(Choose(f, box, ui.seltext));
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
        Form1& f = *w.form;
        const FormControls ui(f);
        TextBox* box = resultBox ? static_cast<TextBox*>(ui.text5) : ui.text4;
        box->SetText(QStringLiteral("Zhōng\r\nGuó"));
        Select(box, 3, 4);  // "ng", the line break, "G"
        QVERIFY(Choose(f, box, ui.cut));
        QCOMPARE(clipboard()->text(), QStringLiteral("ng\nG"));
        QCOMPARE(box->Text(), QStringLiteral("Zhōuó"));
        Select(box, 5, 0);
        QVERIFY(Choose(f, box, ui.seltext));
        QCOMPARE(box->Text(), QStringLiteral("Zhōuóng\r\nG"));
        QCOMPARE(clipboard()->text(), QStringLiteral("ng\nG"));  // paste keeps it
    }

    void pasteEmptyClipboardDeletesSelection() {
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        ui.text4->SetText(QStringLiteral("abcd"));
        clipboard()->clear();
        Select(ui.text4, 1, 2);
        QVERIFY(Choose(f, ui.text4, ui.seltext));
        QCOMPARE(ui.text4->Text(), QStringLiteral("ad"));
        Select(ui.text4, 1, 0);
        QVERIFY(Choose(f, ui.text4, ui.seltext));
        QCOMPARE(ui.text4->Text(), QStringLiteral("ad"));
    }

    void selectAll() {
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        QVERIFY(Choose(f, ui.text4, ui.all));
        QCOMPARE(ui.text4->textCursor().selectionStart(), 0);
        QCOMPARE(ui.text4->textCursor().selectionEnd(), 0);

        ui.text5->SetText(QStringLiteral("一\r\n二\r\n"));
        clipboard()->setText(QStringLiteral("kept"));
        QVERIFY(Choose(f, ui.text5, ui.all));
        QCOMPARE(ui.text5->SelText(), ui.text5->Text());
        QCOMPARE(clipboard()->text(), QStringLiteral("kept"));  // select all leaves it alone
    }

    void copyResultPasteIntoSource() {
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        const QString result = QStringLiteral("Zhōng\tGuó\t\r\n中\t国\t");
        ui.text5->SetText(result);
        ui.text4->SetText(QStringLiteral("旧"));
        QVERIFY(Choose(f, ui.text5, ui.all));
        QVERIFY(Choose(f, ui.text5, ui.copy));
        QVERIFY(Choose(f, ui.text4, ui.all));
        QVERIFY(Choose(f, ui.text4, ui.seltext));
        QCOMPARE(ui.text4->Text(), result);
        QCOMPARE(ui.text5->Text(), result);
    }

    // With no box named (the menu never opened), copy and cut only clear the clipboard.
    void noBoxNamed() {
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        ui.text4->SetText(QStringLiteral("abc"));
        Select(ui.text4, 0, 3);
        clipboard()->setText(QStringLiteral("x"));
        f.copy_Click();
        QVERIFY(clipboard()->text().isEmpty());
        clipboard()->setText(QStringLiteral("x"));
        f.cut_Click();
        QVERIFY(clipboard()->text().isEmpty());
        f.seltext_Click();
        f.all_Click();
        QCOMPARE(ui.text4->Text(), QStringLiteral("abc"));
        QCOMPARE(ui.text4->SelText(), QStringLiteral("abc"));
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
        Form1::Environment environment;
        environment.clipboard = fake;
        Window w(std::move(environment));
        Form1& f = *w.form;
        const FormControls ui(f);
        ui.text4->SetText(QStringLiteral("abcd"));

        Select(ui.text4, 1, 2);
        QVERIFY(Choose(f, ui.text4, ui.copy));
        QVERIFY(Choose(f, ui.text4, ui.cut));
        QCOMPARE(ui.text4->Text(), QStringLiteral("ad"));
        QVERIFY(Choose(f, ui.text4, ui.seltext));
        QCOMPARE(ui.text4->Text(), QStringLiteral("aPd"));
        QVERIFY(Choose(f, ui.text4, ui.all));
        QCOMPARE(calls, (QStringList{"clear", "put bc", "clear", "put bc", "read"}));
        QVERIFY(f.LastMessage().isEmpty());

        // Failing: cut keeps the selection and says so; paste works as with an empty
        // clipboard and says so.
        failing = true;
        Select(ui.text4, 1, 1);
        QVERIFY(Choose(f, ui.text4, ui.copy));
        QVERIFY(f.LastMessage().contains(QStringLiteral("剪贴板")));
        CloseMessages(f);
        QVERIFY(Choose(f, ui.text4, ui.cut));
        QCOMPARE(ui.text4->Text(), QStringLiteral("aPd"));
        QVERIFY(f.LastMessage().contains(QStringLiteral("没有剪掉")));
        CloseMessages(f);
        QVERIFY(Choose(f, ui.text4, ui.seltext));
        QCOMPARE(ui.text4->Text(), QStringLiteral("ad"));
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
        Form1& f = *w.form;
        const FormControls ui(f);
        TextBox* box = resultBox ? static_cast<TextBox*>(ui.text5) : ui.text4;
        box->SetText(QStringLiteral("Zhōng\tGuó\r\n中\t国\r\n\r\nend"));
        Select(box, 0, 20);
        if (how == "menu copy" || how == "menu cut") {
            QVERIFY(Choose(f, box, how == "menu copy" ? ui.copy : ui.cut));
        } else {
            box->Widget()->setFocus();
            QTest::keyClick(box->Widget(), how == "Ctrl+C" ? Qt::Key_C : Qt::Key_X,
                            Qt::ControlModifier);
        }
        QCOMPARE(clipboard()->text(), QStringLiteral("Zhōng\tGuó\n中\t国\n\nend"));
    }

    void keyboardShortcutsInBoxes() {
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        ui.text5->SetText(QStringLiteral("Pīn Yīn"));
        ui.text5->setFocus();
        QTest::keyClick(ui.text5, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.text5, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard()->text(), QStringLiteral("Pīn Yīn"));
        ui.text4->setFocus();
        QTest::keyClick(ui.text4, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(ui.text4, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ui.text4->Text(), QStringLiteral("Pīn YīnPīn Yīn"));
        QTest::keyClick(ui.text4, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.text4, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(ui.text4->Text().isEmpty());
        QCOMPARE(clipboard()->text(), QStringLiteral("Pīn YīnPīn Yīn"));
    }
};

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
