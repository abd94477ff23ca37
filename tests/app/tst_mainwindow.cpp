// Drives the real window: start-up state, layout, the count box's key filter, conversions
// through the convert button, the busy state, the asset files and shut-down.
//
// Conversions use the dictionary compiled into the program.
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <new>

#include "WindowControls.h"
#include "app/AnimatedImage.h"
#include "app/MainWindow.h"
#include "app/RichTextBox.h"
#include "engine/ConversionOptions.h"
#include "resources/EmbeddedResources.h"
#include "support/ConversionCases.h"

using quillet::MainWindow;
using quillet::testing::ConversionCase;
using quillet::testing::kConversionCases;

namespace {

// Copies the embedded bytes into a QByteArray, or returns an empty one when no resource has that
// name.
QByteArray Embedded(const char* name) {
    std::span<const std::uint8_t> bytes;
    if (!quillet::FindEmbeddedResource(name, bytes)) return {};
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // An empty array on failure makes the comparison with expected bytes fail instead of stopping
    // the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The environment is taken by value so the caller's hooks are kept and only the program folder is
// replaced; the window writes and deletes its asset files there.
std::unique_ptr<MainWindow> MakeForm(const QString& folder,
                                     MainWindow::Environment environment = {}) {
    environment.programFolder = [folder] { return folder; };
    return std::make_unique<MainWindow>(std::move(environment));
}

// Presses the convert button and waits until the run has ended. False when no run started.
bool ConvertAndWait(MainWindow& form) {
    // Made before the click so that an end signalled during the click is still recorded.
    QSignalSpy ended(&form, &MainWindow::ConversionEnded);
    Control<QPushButton>(form, "convertButton")->click();
    // A press that starts no run, as with an empty source, leaves the window idle, and the
    // function returns false at once.
    if (!form.IsConverting()) return false;
    return ended.wait(120000);
}

// The place of the item in `list` that carries `value`.
template <typename Value>
int ListIndex(const QComboBox* list, Value value) {
    // Gives -1 when no item carries the value.
    return list->findData(QVariant::fromValue(value));
}

// A long source: many lines of ordinary prose, about `chars` characters.
QString LongSource(int chars) {
    // 22 characters plus CR LF, so 24 units per line.
    const QString line = QStringLiteral("中华人民共和国成立于一九四九年，首都是北京。\r\n");
    QString text;
    // Whole lines are added until the length reaches `chars`, so LongSource(200000) gives 8334
    // lines and 200016 units; the reserve covers that overshoot of up to one line.
    text.reserve(chars + line.size());
    while (text.size() < chars) text += line;
    return text;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private:
    // One temporary folder for the whole test object, shared by every test's window and removed
    // with the object.
    QTemporaryDir folder_;
    // Rebuilt before each test and destroyed after it, so each test starts with a new window whose
    // asset files have just been written.
    std::unique_ptr<MainWindow> form_;

  private slots:
    // init runs before each test function and before each data row.
    void init() {
        QVERIFY(folder_.isValid());
        form_ = MakeForm(folder_.path());
    }
    // Destroying the window also deletes its asset files, as assetFilesDeletedAtClose checks.
    void cleanup() { form_.reset(); }

    void initialState() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        // The compiled-in dictionary must load without problems; any problems are printed if this
        // fails.
        QVERIFY2(f.DictionaryProblems().isEmpty(), qPrintable(f.DictionaryProblems().join('\n')));
        // No box has opened the context menu yet.
        QCOMPARE(f.ContextMenuBox(), nullptr);

        // Each list's captions, in order, with the value each item carries.
        using quillet::Casing, quillet::Display, quillet::Tone;
        const QStringList tone{QStringLiteral("拼音带声调"), QStringLiteral("拼音无声调")};
        const QStringList display{QStringLiteral("只显示拼音"), QStringLiteral("显示拼音汉字"),
                                  QStringLiteral("显示拼音（按原文分行）"),
                                  QStringLiteral("显示拼音汉字（按原文分行）")};
        const QStringList letterCase{QStringLiteral("首字母大写"), QStringLiteral("全部大写"),
                                     QStringLiteral("全部小写")};
        const QVariantList toneValues{QVariant::fromValue(Tone::Marked),
                                      QVariant::fromValue(Tone::Plain)};
        const QVariantList displayValues{QVariant::fromValue(Display::PinyinOnly),
                                         QVariant::fromValue(Display::PinyinHanzi),
                                         QVariant::fromValue(Display::PinyinLines),
                                         QVariant::fromValue(Display::PinyinHanziLines)};
        const QVariantList caseValues{QVariant::fromValue(Casing::Capital),
                                      QVariant::fromValue(Casing::Upper),
                                      QVariant::fromValue(Casing::Lower)};
        const std::tuple<QComboBox*, QStringList, QVariantList> lists[] = {
            {ui.toneList, tone, toneValues},
            {ui.displayList, display, displayValues},
            {ui.caseList, letterCase, caseValues}};
        // Each list must show its captions in order, carry the matching values, start on its first
        // item and refuse free typing.
        for (const auto& [combo, items, values] : lists) {
            QStringList shown;
            QVariantList carried;
            for (int i = 0; i < combo->count(); ++i) {
                shown << combo->itemText(i);
                carried << combo->itemData(i);
            }
            QCOMPARE(shown, items);
            QCOMPARE(carried, values);
            QCOMPARE(combo->currentIndex(), 0);
            QVERIFY(!combo->isEditable());
        }

        // The count box starts at 10 and takes at most two characters.
        QCOMPARE(ui.countBox->text(), QStringLiteral("10"));
        QCOMPARE(ui.countBox->maxLength(), 2);
        QCOMPARE(ui.convertButton->text(), QStringLiteral("转换"));
        QCOMPARE(ui.sourceFrame->title(), QStringLiteral("待转换内容"));
        QCOMPARE(ui.resultFrame->title(), QStringLiteral("转换后内容"));
        QVERIFY(ui.sourceBox->Text().isEmpty());
        QVERIFY(ui.resultBox->Text().isEmpty());
        // The progress strips and their animations stay hidden until a run starts.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui.progressAnimations[0], ui.progressAnimations[1], ui.progressAnimations[2],
                 ui.progressStrip[0], ui.progressStrip[1], ui.progressStrip[2]}) {
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        }

        // Name and version, three spaces apart; six spaces; the contact details.
        QCOMPARE(f.windowTitle(), QStringLiteral("Quillet   V1.0      联系：quillet@example.org"));
        // Equal minimum and maximum sizes fix the window at 576 by 336.
        QCOMPARE(f.size(), QSize(576, 336));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!f.windowIcon().isNull());
        QVERIFY(f.windowIcon().availableSizes().contains(QSize(32, 32)));

        // The skin from the asset file styles the window.
        QVERIFY(!f.Skin().UsingFallback());
        // The stylesheet is the embedded skin read as UTF-8 whether the asset file or the fallback
        // was used; UsingFallback above tells which one was.
        QCOMPARE(f.styleSheet(), QString::fromUtf8(Embedded("SKIN")));
        QVERIFY(!ui.progressAnimations[0]->UsingFallback());
        // The animation loaded from its asset file must be a valid movie.
        QVERIFY(ui.progressAnimations[0]->Movie() && ui.progressAnimations[0]->Movie()->isValid());
    }

    void focusAndTabOrder() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The count box takes the focus first when the window is shown.
        QCOMPARE(QApplication::focusWidget(), ui.countBox);
        // Tab leaves the boxes too, so it reaches every control and comes round again.
        ui.sourceBox->SetText(QStringLiteral("源"));
        ui.resultBox->SetText(QStringLiteral("Yuán"));
        const QWidget* order[] = {ui.convertButton, ui.toneList,  ui.displayList, ui.caseList,
                                  ui.sourceBox,     ui.resultBox, ui.countBox};
        for (const QWidget* next : order) {
            // Each Tab goes to whichever widget has the focus, so the loop follows the real focus
            // chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Shift+Tab from the count box goes back round to the result box.
        QTest::keyClick(ui.countBox, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ui.resultBox);
        // Tab and Shift+Tab changed the focus only; no control's text changed.
        QCOMPARE(ui.countBox->text(), QStringLiteral("10"));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("源"));
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("Yuán"));

        // Ctrl+Tab types a TAB and keeps the focus.
        ui.sourceBox->setFocus();
        // The caret is moved to the end, so the TAB is appended after the existing character.
        ui.sourceBox->moveCursor(QTextCursor::End);
        QTest::keyClick(ui.sourceBox, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("源\t"));
        QCOMPARE(QApplication::focusWidget(), ui.sourceBox);
    }

    // Both boxes draw the skin's 2-pixel accent border while they have the focus, and the thin
    // grey one while they have not.
    void boxesShowTheFocusBorder() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The two border colours the skin is expected to draw.
        const QColor accent(0x2f, 0x6c, 0xb0), plain(0xc9, 0xd1, 0xdc);
        // The two left-most pixel columns at mid-height.
        const auto edge = [](QWidget* box) {
            const QImage image = box->grab().toImage();
            return std::pair{image.pixelColor(0, image.height() / 2),
                             image.pixelColor(1, image.height() / 2)};
        };
        QWidget* const boxes[] = {ui.sourceBox, ui.resultBox};
        for (QWidget* box : boxes) {
            QWidget* other = box == ui.sourceBox ? static_cast<QWidget*>(ui.resultBox)
                                                 : static_cast<QWidget*>(ui.sourceBox);
            box->setFocus();
            // The focus can arrive after a delay, so the check is polled.
            QTRY_VERIFY(box->hasFocus());
            QCOMPARE(edge(box), std::pair(accent, accent));
            other->setFocus();
            QTRY_VERIFY(!box->hasFocus());
            // Without the focus the border is one pixel: column 0 is grey and column 1 is no
            // longer the accent.
            QCOMPARE(edge(box).first, plain);
            QVERIFY(edge(box).second != accent);
        }
    }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        // The strips are 193 wide and overlap: the left covers x 8 to 200, the middle 200 to 392
        // and the right 377 to 569; each animation sits at -8,-8 and is 220 by 19, bigger than its
        // 9-pixel-high strip, which clips it.
        const struct {
            const char* name;
            const char* parent;
            int l, t, w, h;
        } rows[] = {
            {"toneLabel", "MainWindow", 16, 16, 41, 17},
            {"toneList", "MainWindow", 48, 12, 89, 20},
            {"displayLabel", "MainWindow", 144, 16, 41, 17},
            {"displayList", "MainWindow", 176, 12, 89, 20},
            {"caseLabel", "MainWindow", 272, 16, 41, 17},
            {"caseList", "MainWindow", 312, 12, 89, 20},
            {"countLabel", "MainWindow", 408, 16, 41, 17},
            {"countBox", "MainWindow", 440, 12, 57, 20},
            {"convertButton", "MainWindow", 512, 12, 57, 20},
            {"sourceFrame", "MainWindow", 8, 40, 561, 113},
            {"sourceBox", "sourceFrame", 8, 16, 545, 89},
            {"progressStripLeft", "MainWindow", 8, 153, 193, 9},
            {"progressAnimationLeft", "progressStripLeft", -8, -8, 220, 19},
            {"progressStripMiddle", "MainWindow", 200, 153, 193, 9},
            {"progressAnimationMiddle", "progressStripMiddle", -8, -8, 220, 19},
            {"progressStripRight", "MainWindow", 377, 153, 193, 9},
            {"progressAnimationRight", "progressStripRight", -8, -8, 220, 19},
            {"resultFrame", "MainWindow", 8, 168, 561, 161},
            {"resultBox", "resultFrame", 8, 16, 545, 137},
        };
        for (const auto& r : rows) {
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.parent)
                                  << QRect(r.l, r.t, r.w, r.h);
        }
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        // Widgets are found by object name anywhere under the window, so the parent's name is
        // checked as well.
        auto* w = form_->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(), geometry);
    }

    void fonts() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        // The window font is 10.5 point, bold and italic; the controls checked below have their
        // own sizes.
        QCOMPARE(f.font().pointSizeF(), 10.5);
        QVERIFY(f.font().bold() && f.font().italic());
        QCOMPARE(ui.toneList->font().pointSizeF(), 9.0);
        QCOMPARE(ui.toneLabel->font().pointSizeF(), 9.75);
        QCOMPARE(ui.sourceBox->font().pointSizeF(), 10.5);
        QVERIFY(!ui.sourceBox->font().bold());
        QCOMPARE(ui.sourceBox->font().families().value(0), QStringLiteral("宋体"));
        // Hanzi are drawn with a real glyph, whatever face stands in for 宋体.
        QVERIFY(QFontMetrics(ui.sourceBox->font()).inFont(QChar(0x4E2D)));
    }

    // Each row types keys into the count box from a starting text and expects the final text and
    // the number of beeps the keys caused.
    void keyFilter_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");  // -1: not checked

        using L = QStringList;
        QTest::newRow("two digits") << "" << L{"1", "2"} << "12" << 0;
        // The two-character limit refuses the third digit; whether that beeps is left open.
        QTest::newRow("third character not taken") << "" << L{"1", "2", "3"} << "12" << -1;
        QTest::newRow("letters") << "10" << L{"a", "A"} << "10" << 2;
        // Space, Return and Escape each beep once and change nothing.
        QTest::newRow("space enter escape") << "10" << L{" ", "<Return>", "<Escape>"} << "10" << 3;
        QTest::newRow("minus sign") << "" << L{"-"} << "" << 1;
        // Full stops are taken, even two in a row.
        QTest::newRow("full stops") << "" << L{".", "."} << ".." << 0;
        QTest::newRow("one and full stop") << "" << L{"1", "."} << "1." << 0;
        QTest::newRow("point five") << "" << L{".", "5"} << ".5" << 0;
        QTest::newRow("backspace") << "10" << L{"<Backspace>"} << "1" << 0;
        QTest::newRow("home delete") << "12" << L{"<Home>", "<Delete>"} << "2" << 0;
        QTest::newRow("left backspace") << "12" << L{"<Left>", "<Backspace>"} << "2" << 0;
        QTest::newRow("home end typing") << "1" << L{"<Home>", "2", "<End>"} << "21" << 0;
        // Both paste shortcuts are refused with a beep, though the clipboard holds digits.
        QTest::newRow("ctrl+v") << "1" << L{"<Ctrl+V>"} << "1" << 1;
        QTest::newRow("shift+insert") << "1" << L{"<Shift+Insert>"} << "1" << 1;
        // A keyboard request for a context menu opens no menu and does not beep.
        QTest::newRow("no context menu") << "1" << L{"<ContextMenu>"} << "1" << 0;
        // Select-all and a typed 3 together leave "12" and cause one beep.
        QTest::newRow("ctrl+a then digit") << "12" << L{"<Ctrl+A>", "3"} << "12" << 1;
        // Input method commits are filtered too: a hanzi is refused, a digit taken, and of "5a"
        // only the 5 is kept, with one beep.
        QTest::newRow("input method hanzi") << "" << L{"<IM:中>"} << "" << 1;
        QTest::newRow("input method digit") << "" << L{"<IM:5>"} << "5" << 0;
        QTest::newRow("input method mixed") << "" << L{"<IM:5a>"} << "5" << 1;
        // A full-width digit sent as key text is refused with a beep.
        QTest::newRow("typed full-width digit") << "" << L{"<Text:１>"} << "" << 1;
    }
    void keyFilter() {
        QFETCH(QString, before);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        QFETCH(int, beeps);

        MainWindow& f = *form_;

        const WindowControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Digits on the clipboard mean any paste that got through would change the text.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        ui.countBox->setText(before);
        ui.countBox->setFocus();
        // Beeps are counted from here, since earlier actions may have beeped.
        const int beepsBefore = f.BeepCount();

        QLineEdit* box = ui.countBox;
        for (const QString& key : keys) {
            if (key == "<Return>")
                QTest::keyClick(box, Qt::Key_Return);
            else if (key == "<Escape>")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (key == "<Backspace>")
                QTest::keyClick(box, Qt::Key_Backspace);
            else if (key == "<Delete>")
                QTest::keyClick(box, Qt::Key_Delete);
            else if (key == "<Home>")
                QTest::keyClick(box, Qt::Key_Home);
            else if (key == "<End>")
                QTest::keyClick(box, Qt::Key_End);
            else if (key == "<Left>")
                QTest::keyClick(box, Qt::Key_Left);
            // The window system delivers Ctrl+letter as a control character.
            else if (key == "<Ctrl+V>")
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_V, QStringLiteral("\x16"),
                                    Qt::ControlModifier);
            else if (key == "<Shift+Insert>")
                QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
            else if (key == "<ContextMenu>") {
                // A keyboard-reason event at a point inside the box; afterwards no popup may be
                // open.
                QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                       box->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(box, &menu);
                QVERIFY(!QApplication::activePopupWidget());
            } else if (key == "<Ctrl+A>")
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_A, QStringLiteral("\x01"),
                                    Qt::ControlModifier);
            else if (key.startsWith("<IM:")) {
                QInputMethodEvent commit;
                // Strips "<IM:" and ">" to leave the text the input method commits.
                commit.setCommitString(key.mid(4, key.size() - 5));
                QApplication::sendEvent(box, &commit);
            } else if (key.startsWith("<Text:")) {
                // The character between "<Text:" and ">" is sent with Qt::Key_unknown, so only the
                // event's text carries it.
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, key.mid(6, key.size() - 7),
                                    Qt::NoModifier);
            } else {
                // Any other entry is one ASCII character typed as a key.
                QTest::keyClick(box, key.at(0).toLatin1());
            }
        }
        QCOMPARE(box->text(), after);
        // Rows marked -1 skip the beep check.
        if (beeps >= 0) QCOMPARE(f.BeepCount() - beepsBefore, beeps);
    }

    // The count box as the convert button reads it; source 中国, pinyin only, toned.
    void countNormalisation_data() {
        // Each row sets the count, converts 中国 and expects the count box's text after the run and
        // the result.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("countAfter");
        QTest::addColumn<QString>("result");
        const QString oneLine = QStringLiteral("Zhōng Guó ");
        // With one syllable per line each syllable is followed by a space and CR LF.
        const QString perLine = QStringLiteral("Zhōng \r\nGuó \r\n");
        // Empty, 0, a lone point, .4 and .5 are rewritten to 1, while .6 and 1. are kept as typed;
        // every one of these gives one syllable per line.
        QTest::newRow("10") << "10"
                            << "10" << oneLine;
        QTest::newRow("empty") << ""
                               << "1" << perLine;
        QTest::newRow("0") << "0"
                           << "1" << perLine;
        QTest::newRow("lone point") << "."
                                    << "1" << perLine;
        QTest::newRow(".4") << ".4"
                            << "1" << perLine;
        QTest::newRow(".5") << ".5"
                            << "1" << perLine;
        QTest::newRow(".6") << ".6"
                            << ".6" << perLine;
        QTest::newRow("1.") << "1."
                            << "1." << perLine;
        // With 2 per line the two syllables fill the line, so a CR LF follows them; with 10 or 99
        // the line is not filled and no break is written.
        QTest::newRow("2") << "2"
                           << "2" << QStringLiteral("Zhōng Guó \r\n");
        QTest::newRow("99") << "99"
                            << "99" << oneLine;
    }
    void countNormalisation() {
        QFETCH(QString, count);
        QFETCH(QString, countAfter);
        QFETCH(QString, result);
        MainWindow& f = *form_;
        const WindowControls ui(f);
        ui.countBox->setText(count);
        ui.sourceBox->SetText(QStringLiteral("中国"));
        // The run must start, since the source is not empty.
        QVERIFY(ConvertAndWait(f));
        QCOMPARE(ui.countBox->text(), countAfter);
        QCOMPARE(ui.resultBox->Text(), result);
    }

    // The conversions the engine and quillet-convert give too.
    void conversionCases_data() {
        // Each row carries the position of its case in the shared table, named by that position
        // and the per-line count.
        QTest::addColumn<int>("index");
        for (const ConversionCase& c : kConversionCases) {
            // The pointer difference from the start of the array gives the case's position.
            const int i = static_cast<int>(&c - kConversionCases);
            QTest::addRow("#%d per line %d", i, c.perLine) << i;
        }
    }
    void conversionCases() {
        QFETCH(int, index);
        const ConversionCase& c = kConversionCases[index];
        MainWindow& f = *form_;
        const WindowControls ui(f);
        for (const int index : {ListIndex(ui.toneList, c.tone), ListIndex(ui.displayList, c.layout),
                                ListIndex(ui.caseList, c.letterCase)}) {
            // Each option must be offered by its list, since setting index -1 would clear the list
            // instead.
            QVERIFY(index >= 0);
        }
        ui.toneList->setCurrentIndex(ListIndex(ui.toneList, c.tone));
        ui.displayList->setCurrentIndex(ListIndex(ui.displayList, c.layout));
        ui.caseList->setCurrentIndex(ListIndex(ui.caseList, c.letterCase));
        ui.countBox->setText(QString::number(c.perLine));
        // The case text is UTF-16, copied into a QString using its length.
        const QString source = QStringView(c.source.data(), c.source.size()).toString();
        ui.sourceBox->SetText(source);
        QVERIFY(ConvertAndWait(f));
        QCOMPARE(ui.resultBox->Text(),
                 QStringView(c.expected.data(), c.expected.size()).toString());
        // Converting never changes the source box.
        QCOMPARE(ui.sourceBox->Text(), source);
    }

    // In the pinyin-with-hanzi layout, at the default count of 10 and with the widest
    // syllables, each hanzi starts where its syllable starts, and the result box does not
    // wrap its lines.
    void hanziStandUnderSyllables() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Index 1 is the pinyin-with-hanzi layout, in the order checked in initialState.
        ui.displayList->setCurrentIndex(1);
        ui.caseList->setCurrentIndex(1);  // capitals
        // Eleven hanzi, so with 10 per line the first pinyin line holds ten syllables and one is
        // left for the next group.
        ui.sourceBox->SetText(QStringLiteral("壮床爽撞创双装窗霜中华"));
        QVERIFY(ConvertAndWait(f));
        const QString result = ui.resultBox->Text();
        QVERIFY(result.startsWith(QStringLiteral("ZHUÀNG\tCHUÁNG\tSHUǍNG\t")));

        const QStringList lines = result.split(QStringLiteral("\r\n"));
        // Returns the x of the line's first character and of each character following a TAB, the
        // left edge of every item.
        const auto itemStarts = [&](qsizetype start, const QString& line) {
            QList<qreal> xs{ui.resultBox->CharRect(start).left()};
            for (int i = 0; i + 1 < line.size(); ++i) {
                if (line[i] == QLatin1Char('\t'))
                    xs << ui.resultBox->CharRect(start + i + 1).left();
            }
            return xs;
        };
        const QList<qreal> pinyinX = itemStarts(0, lines[0]);
        // The hanzi line follows the pinyin line; the +1 steps over the break as a single box
        // position.
        const QList<qreal> hanziX = itemStarts(lines[0].size() + 1, lines[1]);
        QCOMPARE(pinyinX.size(), 10);
        QCOMPARE(hanziX, pinyinX);
        // Line 1 is the second row of the box: line 0 did not wrap.
        QCOMPARE(ui.resultBox->CharRect(lines[0].size() + 1).top(),
                 ui.resultBox->CharRect(0).top() + ui.resultBox->CharRect(0).height());
        QVERIFY(ui.resultBox->CharRect(lines[0].size()).left() > ui.resultBox->viewport()->width());
    }

    void emptySourceChangesNothing() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        QSignalSpy ended(&f, &MainWindow::ConversionEnded);
        // An earlier result in the box shows that an empty source leaves it alone.
        ui.resultBox->SetText(QStringLiteral("earlier result"));
        ui.countBox->setText(QStringLiteral("0"));
        ui.convertButton->click();
        QVERIFY(!f.IsConverting());
        // The count is still rewritten from 0 to 1, though no run starts.
        QCOMPARE(ui.countBox->text(), QStringLiteral("1"));
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("earlier result"));
        QVERIFY(ui.progressStrip[0]->isHidden());
        QVERIFY(ui.progressAnimations[0]->isHidden());
        QVERIFY(ui.toneList->isEnabled() && ui.countBox->isEnabled() && ui.sourceBox->Enabled());
        QCOMPARE(ended.count(), 0);
    }

    void busyStateDuringRunAndAfter() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // A source this long keeps the run going while the busy state is checked.
        const QString source = LongSource(200000);
        ui.sourceBox->SetText(source);
        QSignalSpy ended(&f, &MainWindow::ConversionEnded);
        ui.convertButton->click();

        // Busy: inputs locked, strip shown, button and result box usable.
        QVERIFY(f.IsConverting());
        for (QWidget* w : std::initializer_list<QWidget*>{ui.toneList, ui.displayList, ui.caseList,
                                                          ui.countBox, ui.sourceBox}) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
        QVERIFY(ui.convertButton->isEnabled());
        QVERIFY(ui.resultBox->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui.progressStrip[0], ui.progressStrip[1], ui.progressStrip[2],
                 ui.progressAnimations[0], ui.progressAnimations[1], ui.progressAnimations[2]}) {
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        }
        // Locked controls ignore input; a second press starts no second run.
        QTest::keyClick(ui.countBox, '5');
        QTest::keyClicks(ui.sourceBox, "abc");
        // A second press of the enabled button during the run.
        ui.convertButton->click();
        QCOMPARE(ui.countBox->text(), QStringLiteral("10"));

        QVERIFY(ended.wait(120000));
        // A short wait lets any second end signal arrive before they are counted.
        QTest::qWait(20);
        QCOMPARE(ended.count(), 1);

        // Idle again: everything unlocked, strip hidden, source intact, result written.
        QVERIFY(!f.IsConverting());
        for (QWidget* w : std::initializer_list<QWidget*>{ui.toneList, ui.displayList, ui.caseList,
                                                          ui.countBox, ui.sourceBox}) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui.progressStrip[0], ui.progressStrip[1], ui.progressStrip[2],
                 ui.progressAnimations[0], ui.progressAnimations[1], ui.progressAnimations[2]}) {
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        }
        QCOMPARE(ui.sourceBox->Text(), source);
        // The result begins with the pinyin of the first source line in the default toned,
        // capitalised form.
        QVERIFY(ui.resultBox->Text().startsWith(QStringLiteral("Zhōng Huá Rén Mín Gòng Hé Guó ")));
        // U+4E2D starts every source line, so its absence shows the pinyin-only result copied none
        // of them through.
        QVERIFY(!ui.resultBox->Text().contains(QChar(0x4E2D)));
    }

    void progressAnimationPlays() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QMovie* movie = ui.progressAnimations[0]->Movie();
        QVERIFY(movie);
        // The embedded animation has ten frames.
        QCOMPARE(movie->frameCount(), 10);
        QSignalSpy frames(movie, &QMovie::frameChanged);
        // Showing the animation together with its strip starts the movie.
        ui.progressAnimations[0]->show();
        ui.progressStrip[0]->show();
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 10000);
        ui.progressStrip[0]->hide();
        // Hiding the strip stops the movie.
        QCOMPARE(movie->state(), QMovie::NotRunning);
    }

    void closeDuringRunAbandonsIt() {
        MainWindow& f = *form_;
        const WindowControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // A million units keeps the run going past the close.
        ui.sourceBox->SetText(LongSource(1000000));
        QSignalSpy ended(&f, &MainWindow::ConversionEnded);
        QSignalSpy closed(&f, &MainWindow::Closed);
        ui.convertButton->click();
        QVERIFY(f.IsConverting());
        // close succeeds during the run without waiting for it to end.
        QVERIFY(f.close());
        QCOMPARE(closed.count(), 1);
        // Both asset files are gone as soon as the window closes.
        QVERIFY(!QFile::exists(f.AnimationFilePath()));
        QVERIFY(!QFile::exists(f.SkinFilePath()));
        // The run still signals its end, but its result is dropped and no message is set.
        QVERIFY(ended.wait(10000));
        QVERIFY(ui.resultBox->Text().isEmpty());
        QVERIFY(f.LastMessage().isEmpty());
    }

    void failureInsideRun() {
        MainWindow::Environment environment;
        // Every conversion throws bad_alloc, so the run must end in failure.
        environment.convert = [](auto&&...) -> std::u16string { throw std::bad_alloc(); };
        auto form = MakeForm(folder_.path(), environment);
        MainWindow& f = *form;
        const WindowControls ui(f);
        ui.sourceBox->SetText(QStringLiteral("中国"));
        ui.resultBox->SetText(QStringLiteral("earlier result"));
        // The run still starts and ends; the failure is reported at its end.
        QVERIFY(ConvertAndWait(f));
        QVERIFY(f.LastMessage().contains(QStringLiteral("内存不足")));
        // The message is shown in a message box created under the window.
        QVERIFY(f.findChild<QMessageBox*>());
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("中国"));
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("earlier result"));
        // After the failure the inputs are unlocked and both boxes keep their earlier texts.
        QVERIFY(ui.toneList->isEnabled() && ui.countBox->isEnabled() && ui.sourceBox->Enabled());
        QVERIFY(ui.progressStrip[0]->isHidden());
        QVERIFY(!f.IsConverting());
    }

    void dictionaryProblemsAreShown() {
        MainWindow::Environment environment;
        // The loader hook reports one problem instead of loading anything.
        environment.loadDictionary = [](quillet::PinyinDictionary&) {
            return std::vector<std::string>{"table MuchWord: not valid code page 936 text"};
        };
        auto form = MakeForm(folder_.path(), environment);
        MainWindow& f = *form;
        const WindowControls ui(f);
        QVERIFY(!f.DictionaryProblems().isEmpty());
        f.show();
        // The message appears only once the window is shown, so the check is polled.
        QTRY_VERIFY(f.LastMessage().contains(QStringLiteral("MuchWord")));

        ui.sourceBox->SetText(QStringLiteral("中国"));
        ui.resultBox->SetText(QStringLiteral("earlier result"));
        ui.convertButton->click();
        // With dictionary problems, pressing convert starts no run.
        QVERIFY(!f.IsConverting());
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("earlier result"));
        QVERIFY(ui.toneList->isEnabled() && ui.sourceBox->Enabled());
    }

    void assetFilesWrittenAtStart() {
        const QByteArray gif = Embedded("PROGRESS_ANIMATION");
        const QByteArray skin = Embedded("SKIN");
        // The embedded animation must begin with the GIF89a header.
        QVERIFY(gif.startsWith("GIF89a"));
        QVERIFY(!skin.isEmpty());
        // Both asset files go into the program folder under fixed names.
        QCOMPARE(form_->AnimationFilePath(), folder_.filePath("velkor1.dll"));
        QCOMPARE(form_->SkinFilePath(), folder_.filePath("velkor2.dll"));
        QCOMPARE(ReadFile(folder_.filePath("velkor1.dll")), gif);
        QCOMPARE(ReadFile(folder_.filePath("velkor2.dll")), skin);
    }

    void leftoverAssetFilesReplaced() {
        form_.reset();  // closes: deletes the files
        QTemporaryDir dir;
        // Left over from an earlier run: longer than the fresh copies, and one read-only.
        const QByteArray junk(300000, 'x');
        // Because the junk is longer than either fresh copy, the exact matches below show the old
        // files were truncated, not only overwritten at the start.
        for (const char* name : {"velkor1.dll", "velkor2.dll"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(junk);
        }
        // Owner-read only; the window must still replace this file.
        QFile::setPermissions(dir.filePath("velkor2.dll"), QFileDevice::ReadOwner);
        auto form = MakeForm(dir.path());
        QCOMPARE(ReadFile(dir.filePath("velkor1.dll")), Embedded("PROGRESS_ANIMATION"));
        QCOMPARE(ReadFile(dir.filePath("velkor2.dll")), Embedded("SKIN"));
    }

    void assetFilesDeletedAtClose() {
        // Closing removes both asset files.
        QVERIFY(form_->close());
        QVERIFY(!QFile::exists(folder_.filePath("velkor1.dll")));
        QVERIFY(!QFile::exists(folder_.filePath("velkor2.dll")));

        // One file already gone: the other is still removed.
        auto form = MakeForm(folder_.path());
        // One file is removed by hand before the close.
        QVERIFY(QFile::remove(folder_.filePath("velkor1.dll")));
        QVERIFY(form->close());
        QVERIFY(!QFile::exists(folder_.filePath("velkor2.dll")));

        // Destroying the window without a close event runs the shut-down too.
        form = MakeForm(folder_.path());
        // The new window wrote the files again.
        QVERIFY(QFile::exists(folder_.filePath("velkor2.dll")));
        form.reset();
        QVERIFY(!QFile::exists(folder_.filePath("velkor1.dll")));
        QVERIFY(!QFile::exists(folder_.filePath("velkor2.dll")));
    }

    // A folder standing where an asset file belongs: it can be neither written nor deleted
    // as a file. The window still starts with the built-in copies, and still closes.
    void assetPathBlockedByFolder() {
        form_.reset();
        QTemporaryDir dir;
        // A folder with the animation asset file's name.
        QVERIFY(QDir(dir.path()).mkdir("velkor1.dll"));
        auto form = MakeForm(dir.path());
        // The animation falls back to the built-in copy, which is still a valid movie.
        QVERIFY(WindowControls(*form).progressAnimations[0]->UsingFallback());
        QVERIFY(WindowControls(*form).progressAnimations[0]->Movie() &&
                WindowControls(*form).progressAnimations[0]->Movie()->isValid());
        // The skin file is written as usual next to the blocking folder.
        QCOMPARE(ReadFile(dir.filePath("velkor2.dll")), Embedded("SKIN"));

        QSignalSpy closed(form.get(), &MainWindow::Closed);
        QVERIFY(form->close());
        QCOMPARE(closed.count(), 1);
        // Close deletes the skin file but leaves the folder in place.
        QVERIFY(!QFile::exists(dir.filePath("velkor2.dll")));
        QVERIFY(QFileInfo(dir.filePath("velkor1.dll")).isDir());
    }

    void secondCopyInSameFolder() {
        // The second window writes the same files into the shared folder again.
        auto second = MakeForm(folder_.path());
        QCOMPARE(ReadFile(folder_.filePath("velkor1.dll")), Embedded("PROGRESS_ANIMATION"));
        // Whichever closes first deletes the files; the other keeps its animation and skin.
        QVERIFY(second->close());
        QVERIFY(!QFile::exists(folder_.filePath("velkor1.dll")));
        // The first window's animation stays valid after its file is gone.
        QVERIFY(WindowControls(*form_).progressAnimations[0]->Movie() &&
                WindowControls(*form_).progressAnimations[0]->Movie()->isValid());
        // Closing the first window still succeeds with the files already removed.
        QVERIFY(form_->close());
    }

    void unwritableFolderStillStarts() {
        form_.reset();
        // A folder that cannot be created or written: below a regular file.
        QTemporaryDir dir;
        // A regular file named "file" means "file/sub" can be neither created nor written.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = dir.filePath("file/sub");
        auto form = MakeForm(folder);
        MainWindow& f = *form;
        const WindowControls ui(f);
        // The lists are filled and the dictionary loaded whatever the folder.
        QCOMPARE(ui.toneList->count(), 2);
        QCOMPARE(ui.caseList->currentIndex(), 0);
        QVERIFY(f.DictionaryProblems().isEmpty());
        QVERIFY(f.Passes() != nullptr);
        QVERIFY(!QFile::exists(f.AnimationFilePath()));
        // The animation keeps the path it tried to write but plays the fallback.
        QCOMPARE(ui.progressAnimations[0]->FileName(), f.AnimationFilePath());
        QVERIFY(ui.progressAnimations[0]->UsingFallback());
        QVERIFY(ui.progressAnimations[0]->Movie() && ui.progressAnimations[0]->Movie()->isValid());
        QVERIFY(f.Skin().UsingFallback());
        // The fallback skin is the same embedded skin text.
        QCOMPARE(f.styleSheet(), QString::fromUtf8(Embedded("SKIN")));
        QVERIFY(f.close());
    }
};

// The window needs a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
