// The window without a mouse: the boxes' context menu from the keyboard, and the convert
// button pressed with Enter or Space. (The tab order is in tst_form1.)
#include <QAbstractScrollArea>
#include <QApplication>

#include "MenuTestSupport.h"

using namespace menutest;

class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    // Each of the two menu keys is tried on each of the two boxes.
    void menuKeysOpenMenuAtCaret_data() {
        QTest::addColumn<bool>("shiftF10");
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("Menu key, source box") << false << false;
        QTest::newRow("Shift+F10, source box") << true << false;
        QTest::newRow("Menu key, result box") << false << true;
        QTest::newRow("Shift+F10, result box") << true << true;
    }
    void menuKeysOpenMenuAtCaret() {
        QFETCH(bool, shiftF10);
        QFETCH(bool, resultBox);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The result box is used through the TextBox type so that both boxes go through the same
        // calls.
        TextBox* box = resultBox ? static_cast<TextBox*>(ui.resultBox) : ui.sourceBox;
        // Keys go to the box's scroll area, the widget that holds the keyboard focus.
        auto* area = qobject_cast<QAbstractScrollArea*>(box->Widget());
        box->SetText(QStringLiteral("第一行\r\nZhōng Guó"));
        area->setFocus();
        // Position 7 lies after the three hanzi of the first line and its break, so the menu must
        // follow the caret to the second line.
        Select(box, 7, 0);  // inside the second line
        if (shiftF10) {
            QTest::keyClick(area, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QTest::keyClick(area, Qt::Key_Menu);
        }
        QVERIFY(ui.contextMenu->isVisible());
        // The window records the box the menu was opened for.
        QCOMPARE(f.ContextMenuBox(), box);
        // The export entry shows only in the result box's menu and the import entry only in the
        // source box's.
        QVERIFY(ui.exportTextAction->isVisible() == resultBox &&
                ui.importTextAction->isVisible() == !resultBox);
        // Just below the caret.
        const QRect caret = box->CaretRect();
        // The caret rect is in viewport coordinates, so it is mapped to screen coordinates before
        // it is compared with the menu's position.
        QCOMPARE(ui.contextMenu->pos(), area->viewport()->mapToGlobal(caret.bottomLeft()));

        // The menu is worked with the keyboard too: Escape shuts it, the text is unchanged.
        QTest::keyClick(ui.contextMenu, Qt::Key_Escape);
        QVERIFY(!ui.contextMenu->isVisible());
        QCOMPARE(box->Text(), QStringLiteral("第一行\r\nZhōng Guó"));
    }

    // Key and modifiers are kept as int in the data and cast back to the Qt types in the test.
    void enterAndSpacePressConvert_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // Keypad Enter is sent with KeypadModifier, as a real keypad key arrives.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void enterAndSpacePressConvert() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        ui.sourceBox->SetText(QStringLiteral("中国"));
        // The spy exists before the key press so the end of the run cannot be missed.
        QSignalSpy ended(&f, &MainWindow::ConversionEnded);
        ui.convertButton->setFocus();
        QTest::keyClick(ui.convertButton, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(ended.wait(60000));
        // With the default options the result is toned, capitalised pinyin with a space after each
        // syllable.
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("Zhōng Guó "));
        // One key press starts exactly one run.
        QCOMPARE(ended.count(), 1);
    }
};

// The widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
