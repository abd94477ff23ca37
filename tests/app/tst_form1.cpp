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

#include "FormControls.h"
#include "app/AnimatedImage.h"
#include "app/Form1.h"
#include "app/RichTextBox.h"
#include "app/Twips.h"
#include "engine/ConversionOptions.h"
#include "resources/EmbeddedResources.h"
#include "support/ConversionCases.h"

using quillet::Form1;
using quillet::testing::ConversionCase;
using quillet::testing::kConversionCases;

namespace {

// Copies the named embedded resource into a QByteArray, or gives an empty array when the name is
// not found, so a comparison against a missing resource compares with empty bytes.
QByteArray Embedded(const char* name) {
    std::span<const std::uint8_t> bytes;
    if (!quillet::FindEmbeddedResource(name, bytes)) return {};
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Whole file, or an empty array when the file cannot be opened; a missing file and an empty file
// therefore look the same.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every form built here has programFolder replaced by `folder`, so its asset files are written
// into a test folder; the other environment hooks pass through as given.
std::unique_ptr<Form1> MakeForm(const QString& folder, Form1::Environment environment = {}) {
    environment.programFolder = [folder] { return folder; };
    return std::make_unique<Form1>(std::move(environment));
}

// Presses the convert button and waits until the run has ended. False when no run started.
bool ConvertAndWait(Form1& form) {
    // The spy exists before the click so a run that ends at once is still counted.
    QSignalSpy ended(&form, &Form1::ConversionEnded);
    Control<QPushButton>(form, "Command1")->click();
    // A click that starts no run, as with an empty source or dictionary problems, returns false at
    // once instead of waiting the full two minutes.
    if (!form.IsConverting()) return false;
    return ended.wait(120000);
}

// The place of the item in `list` that carries `value`.
template <typename Value>
int ListIndex(const QComboBox* list, Value value) {
    // -1 when no item carries `value`.
    return list->findData(QVariant::fromValue(value));
}

// A long source: many lines of ordinary prose, about `chars` characters.
QString LongSource(int chars) {
    // 22 characters plus CR LF make 24 per line; whole lines are appended until the size reaches
    // `chars`, so the text can be up to 23 characters longer than asked.
    const QString line = QStringLiteral("中华人民共和国成立于一九四九年，首都是北京。\r\n");
    QString text;
    // Room for `chars` plus one more line covers that overshoot, so appending never reallocates.
    text.reserve(chars + line.size());
    while (text.size() < chars) text += line;
    return text;
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT
  private:
    // One folder for the whole test object: every test function's form writes its asset files into
    // the same folder.
    QTemporaryDir folder_;
    // Built anew by init before each test function and destroyed by cleanup after it.
    std::unique_ptr<Form1> form_;

  private slots:
    void init() {
        QVERIFY(folder_.isValid());
        form_ = MakeForm(folder_.path());
    }
    // Destroying the form deletes its asset files, as assetFilesDeletedAtClose checks, so the next
    // test starts with an empty shared folder.
    void cleanup() { form_.reset(); }

    void initialState() {
        Form1& f = *form_;
        const FormControls ui(f);
        QVERIFY2(f.DictionaryProblems().isEmpty(), qPrintable(f.DictionaryProblems().join('\n')));
        // MenuSource starts at zero.
        QCOMPARE(f.MenuSource, std::int16_t(0));

        // Each list's captions, in order, with the value each item carries.
        using quillet::Casing, quillet::Display, quillet::Tone;
        const QStringList tone{QStringLiteral("拼音带声调"), QStringLiteral("拼音无声调")};
        const QStringList display{QStringLiteral("只显示拼音"), QStringLiteral("显示拼音汉字")};
        const QStringList letterCase{QStringLiteral("首字母大写"), QStringLiteral("全部大写"),
                                     QStringLiteral("全部小写")};
        const QVariantList toneValues{QVariant::fromValue(Tone::Marked),
                                      QVariant::fromValue(Tone::Plain)};
        const QVariantList displayValues{QVariant::fromValue(Display::PinyinOnly),
                                         QVariant::fromValue(Display::PinyinHanzi)};
        const QVariantList caseValues{QVariant::fromValue(Casing::Capital),
                                      QVariant::fromValue(Casing::Upper),
                                      QVariant::fromValue(Casing::Lower)};
        // Each entry is a list, its captions in order and the value each item carries as data.
        const std::tuple<QComboBox*, QStringList, QVariantList> lists[] = {
            {ui.Combo1, tone, toneValues},
            {ui.Combo2, display, displayValues},
            {ui.Combo3, letterCase, caseValues}};
        for (const auto& [combo, items, values] : lists) {
            QStringList shown;
            QVariantList carried;
            for (int i = 0; i < combo->count(); ++i) {
                shown << combo->itemText(i);
                carried << combo->itemData(i);
            }
            QCOMPARE(shown, items);
            QCOMPARE(carried, values);
            // Each list starts on its first item and cannot be typed into.
            QCOMPARE(combo->currentIndex(), 0);
            QVERIFY(!combo->isEditable());
        }

        QCOMPARE(ui.Text3->text(), QStringLiteral("10"));
        // A two-character limit; keyFilter relies on it to drop a third typed digit.
        QCOMPARE(ui.Text3->maxLength(), 2);
        QCOMPARE(ui.Command1->text(), QStringLiteral("转换"));
        QCOMPARE(ui.Frame1->title(), QStringLiteral("待转换内容"));
        QCOMPARE(ui.Frame2->title(), QStringLiteral("转换后内容"));
        QVERIFY(ui.text4->Text().isEmpty());
        QVERIFY(ui.text5->Text().isEmpty());
        // The three frames and the three animated items under them are hidden until a run starts.
        for (QWidget* w : std::initializer_list<QWidget*>{ui.a_jd, ui.a_jd1, ui.a_jd2, ui.Frame3,
                                                          ui.Frame4, ui.Frame5}) {
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        }

        // Name and version, three spaces apart; six spaces; the contact details.
        QCOMPARE(f.windowTitle(), QStringLiteral("Quillet   V1.0      联系：quillet@example.org"));
        // Minimum and maximum sizes are equal, so the window cannot be resized.
        QCOMPARE(f.size(), QSize(576, 336));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!f.windowIcon().isNull());
        QVERIFY(f.windowIcon().availableSizes().contains(QSize(32, 32)));

        // The skin from the asset file styles the window.
        QVERIFY(!f.Skn().UsingFallback());
        // The style sheet is the embedded MAC resource decoded as UTF-8, which shows the skin file
        // written at start was read back.
        QCOMPARE(f.styleSheet(), QString::fromUtf8(Embedded("MAC")));
        QVERIFY(!ui.a_jd->UsingFallback());
        QVERIFY(ui.a_jd->Movie() && ui.a_jd->Movie()->isValid());
    }

    void focusAndTabOrder() {
        Form1& f = *form_;
        const FormControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The count box has the focus when the window is first shown.
        QCOMPARE(QApplication::focusWidget(), ui.Text3);
        // Tab leaves the boxes too, so it reaches every control and comes round again.
        ui.text4->SetText(QStringLiteral("源"));
        ui.text5->SetText(QStringLiteral("Yuán"));
        // Focus expected after each Tab, starting from the count box; the last entry is the count
        // box again, proving the cycle closes.
        const QWidget* order[] = {ui.Command1, ui.Combo1, ui.Combo2, ui.Combo3,
                                  ui.text4,    ui.text5,  ui.Text3};
        for (const QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Shift+Tab from the count box goes back to the result box, and none of the three boxes
        // took a tab character.
        QTest::keyClick(ui.Text3, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ui.text5);
        QCOMPARE(ui.Text3->text(), QStringLiteral("10"));
        QCOMPARE(ui.text4->Text(), QStringLiteral("源"));
        QCOMPARE(ui.text5->Text(), QStringLiteral("Yuán"));

        // Ctrl+Tab types a TAB and keeps the focus.
        ui.text4->setFocus();
        // The caret goes to the end so the typed tab lands after 源.
        ui.text4->moveCursor(QTextCursor::End);
        QTest::keyClick(ui.text4, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(ui.text4->Text(), QStringLiteral("源\t"));
        QCOMPARE(QApplication::focusWidget(), ui.text4);
    }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("twips");
        const struct {
            const char* name;
            const char* parent;
            // Left, top, width and height in twips, relative to the parent widget; a negative
            // offset places the child partly outside its parent.
            int l, t, w, h;
        } rows[] = {
            {"SkinLabel1", "Form1", 240, 240, 615, 255},
            {"Combo1", "Form1", 720, 180, 1335, 300},
            {"SkinLabel2", "Form1", 2160, 240, 615, 255},
            {"Combo2", "Form1", 2640, 180, 1335, 300},
            {"SkinLabel3", "Form1", 4080, 240, 615, 255},
            {"Combo3", "Form1", 4680, 180, 1335, 300},
            {"SkinLabel4", "Form1", 6120, 240, 615, 255},
            {"Text3", "Form1", 6600, 180, 855, 300},
            {"Command1", "Form1", 7680, 180, 855, 300},
            {"Frame1", "Form1", 120, 600, 8415, 1695},
            {"text4", "Frame1", 120, 240, 8175, 1335},
            {"Frame3", "Form1", 120, 2300, 2895, 135},
            {"a_jd", "Frame3", -120, -120, 3300, 285},
            {"Frame4", "Form1", 3000, 2300, 2895, 135},
            {"a_jd1", "Frame4", -120, -120, 3300, 285},
            {"Frame5", "Form1", 5650, 2300, 2895, 135},
            {"a_jd2", "Frame5", -120, -120, 3300, 285},
            {"Frame2", "Form1", 120, 2520, 8415, 2415},
            {"text5", "Frame2", 120, 240, 8175, 2055},
        };
        // Each row is named after its widget.
        for (const auto& r : rows) {
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.parent)
                                  << QRect(r.l, r.t, r.w, r.h);
        }
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, twips);
        auto* w = form_->findChild<QWidget*>(name);
        QVERIFY(w);
        // The parent is checked first, since the expected rectangle is only right in the parent's
        // coordinates.
        QCOMPARE(w->parentWidget()->objectName(), parent);
        // TwipsRect converts the twips, so the expected pixels follow whatever scale that function
        // uses.
        QCOMPARE(w->geometry(),
                 quillet::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void fonts() {
        Form1& f = *form_;
        const FormControls ui(f);
        QCOMPARE(f.font().pointSizeF(), 10.5);
        QVERIFY(f.font().bold() && f.font().italic());
        QCOMPARE(ui.Combo1->font().pointSizeF(), 9.0);
        QCOMPARE(ui.SkinLabel1->font().pointSizeF(), 9.75);
        QCOMPARE(ui.text4->font().pointSizeF(), 10.5);
        QVERIFY(!ui.text4->font().bold());
        // value(0) gives an empty string when the font has no families, so the check fails instead
        // of reading past the list.
        QCOMPARE(ui.text4->font().families().value(0), QStringLiteral("宋体"));
        // Hanzi are drawn with a real glyph, whatever face stands in for 宋体.
        QVERIFY(QFontMetrics(ui.text4->font()).inFont(QChar(0x4E2D)));
    }

    void keyFilter_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");
        // The beep column counts only beeps made during the row's keys.
        QTest::addColumn<int>("beeps");  // -1: not checked

        using L = QStringList;
        QTest::newRow("two digits") << "" << L{"1", "2"} << "12" << 0;
        // The third digit is dropped by the two-character limit; whether that beeps is left
        // unchecked.
        QTest::newRow("third character not taken") << "" << L{"1", "2", "3"} << "12" << -1;
        QTest::newRow("letters") << "10" << L{"a", "A"} << "10" << 2;
        QTest::newRow("space enter escape") << "10" << L{" ", "<Return>", "<Escape>"} << "10" << 3;
        QTest::newRow("minus sign") << "" << L{"-"} << "" << 1;
        // Two full stops pass: the filter looks at each character, not at whether the text is a
        // number.
        QTest::newRow("full stops") << "" << L{".", "."} << ".." << 0;
        QTest::newRow("one and full stop") << "" << L{"1", "."} << "1." << 0;
        QTest::newRow("point five") << "" << L{".", "5"} << ".5" << 0;
        QTest::newRow("backspace") << "10" << L{"<Backspace>"} << "1" << 0;
        // Home, Delete and Backspace edit freely and never beep.
        QTest::newRow("home delete") << "12" << L{"<Home>", "<Delete>"} << "2" << 0;
        QTest::newRow("left backspace") << "12" << L{"<Left>", "<Backspace>"} << "2" << 0;
        QTest::newRow("home end typing") << "1" << L{"<Home>", "2", "<End>"} << "21" << 0;
        // Pasting is refused with one beep although the clipboard holds the digits 99, set below;
        // Shift+Insert likewise.
        QTest::newRow("ctrl+v") << "1" << L{"<Ctrl+V>"} << "1" << 1;
        QTest::newRow("shift+insert") << "1" << L{"<Shift+Insert>"} << "1" << 1;
        // A keyboard context-menu request opens no menu and makes no beep.
        QTest::newRow("no context menu") << "1" << L{"<ContextMenu>"} << "1" << 0;
        // One beep in all and nothing selected: had the 12 been selected, the 3 would have
        // replaced it; instead the limit drops it.
        QTest::newRow("ctrl+a then digit") << "12" << L{"<Ctrl+A>", "3"} << "12" << 1;
        QTest::newRow("input method hanzi") << "" << L{"<IM:中>"} << "" << 1;
        QTest::newRow("input method digit") << "" << L{"<IM:5>"} << "5" << 0;
        // A commit of 5a keeps the digit and refuses the letter with one beep, rather than
        // refusing the whole commit.
        QTest::newRow("input method mixed") << "" << L{"<IM:5a>"} << "5" << 1;
        // A key event carrying the full-width digit as text is refused like the input-method
        // hanzi.
        QTest::newRow("typed full-width digit") << "" << L{"<Text:１>"} << "" << 1;
    }
    void keyFilter() {
        QFETCH(QString, before);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        QFETCH(int, beeps);

        Form1& f = *form_;

        const FormControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Digits on the clipboard make the paste rows show that pasting itself is refused, not
        // just its content.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        ui.Text3->setText(before);
        ui.Text3->setFocus();
        // Beeps are counted from here, so earlier beeps in the same form do not count.
        const int beepsBefore = f.BeepCount();

        QLineEdit* box = ui.Text3;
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
                // A keyboard-reason context-menu event at (2, 2); no popup may open from it.
                QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                       box->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(box, &menu);
                QVERIFY(!QApplication::activePopupWidget());
            } else if (key == "<Ctrl+A>")
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_A, QStringLiteral("\x01"),
                                    Qt::ControlModifier);
            else if (key.startsWith("<IM:")) {
                QInputMethodEvent commit;
                // Strips "<IM:" and ">": for "<IM:5a>", size 7, mid(4, 2) gives "5a".
                commit.setCommitString(key.mid(4, key.size() - 5));
                QApplication::sendEvent(box, &commit);
            } else if (key.startsWith("<Text:")) {
                // Strips "<Text:" and ">": for "<Text:１>", size 8, mid(6, 1) gives the full-width
                // digit; Key_unknown leaves only the text to judge.
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, key.mid(6, key.size() - 7),
                                    Qt::NoModifier);
            } else {
                // Any other entry is a single character sent as its key.
                QTest::keyClick(box, key.at(0).toLatin1());
            }
        }
        QCOMPARE(box->text(), after);
        if (beeps >= 0) QCOMPARE(f.BeepCount() - beepsBefore, beeps);
    }

    // The count box as the convert button reads it; source 中国, pinyin only, toned.
    void countNormalisation_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("countAfter");
        QTest::addColumn<QString>("result");
        // With only two syllables, any count of 2 or more keeps them on one line; a count of 2
        // ends the line after the second syllable with CR LF.
        const QString oneLine = QStringLiteral("Zhōng Guó ");
        const QString perLine = QStringLiteral("Zhōng \r\nGuó \r\n");
        QTest::newRow("10") << "10"
                            << "10" << oneLine;
        // Empty, 0, a lone point, .4 and .5 are rewritten to 1; .6 and 1. stay as typed; every
        // count below 2 gives one syllable per line.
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
        QTest::newRow("2") << "2"
                           << "2" << QStringLiteral("Zhōng Guó \r\n");
        QTest::newRow("99") << "99"
                            << "99" << oneLine;
    }
    void countNormalisation() {
        QFETCH(QString, count);
        QFETCH(QString, countAfter);
        QFETCH(QString, result);
        Form1& f = *form_;
        const FormControls ui(f);
        ui.Text3->setText(count);
        ui.text4->SetText(QStringLiteral("中国"));
        QVERIFY(ConvertAndWait(f));
        QCOMPARE(ui.Text3->text(), countAfter);
        QCOMPARE(ui.text5->Text(), result);
    }

    // The conversions the engine and quillet-convert give too.
    void conversionCases_data() {
        QTest::addColumn<int>("index");
        for (const ConversionCase& c : kConversionCases) {
            // The row's index is the case's place in the kConversionCases array, found by pointer
            // difference.
            const int i = static_cast<int>(&c - kConversionCases);
            // The per-line count goes into the row name so rows are easy to tell apart in the
            // output.
            QTest::addRow("#%d per line %d", i, c.perLine) << i;
        }
    }
    void conversionCases() {
        QFETCH(int, index);
        const ConversionCase& c = kConversionCases[index];
        Form1& f = *form_;
        const FormControls ui(f);
        // All three values must be in their lists before any is set, since setCurrentIndex(-1)
        // would silently leave a list with no item chosen.
        for (const int index : {ListIndex(ui.Combo1, c.tone), ListIndex(ui.Combo2, c.layout),
                                ListIndex(ui.Combo3, c.letterCase)}) {
            QVERIFY(index >= 0);
        }
        ui.Combo1->setCurrentIndex(ListIndex(ui.Combo1, c.tone));
        ui.Combo2->setCurrentIndex(ListIndex(ui.Combo2, c.layout));
        ui.Combo3->setCurrentIndex(ListIndex(ui.Combo3, c.letterCase));
        ui.Text3->setText(QString::number(c.perLine));
        const QString source = QStringView(c.source.data(), c.source.size()).toString();
        ui.text4->SetText(source);
        QVERIFY(ConvertAndWait(f));
        QCOMPARE(ui.text5->Text(), QStringView(c.expected.data(), c.expected.size()).toString());
        // Converting never changes the source box.
        QCOMPARE(ui.text4->Text(), source);
    }

    // In the pinyin-with-hanzi layout, at the default count of 10 and with the widest
    // syllables, each hanzi starts where its syllable starts, and the result box does not
    // wrap its lines.
    void hanziStandUnderSyllables() {
        Form1& f = *form_;
        const FormControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        ui.Combo2->setCurrentIndex(1);
        // All capitals, the widest syllables, so the check is made at the hardest case.
        ui.Combo3->setCurrentIndex(1);  // capitals
        // Eleven hanzi, one more than the count of 10, so the first line holds ten syllables.
        ui.text4->SetText(QStringLiteral("壮床爽撞创双装窗霜中华"));
        QVERIFY(ConvertAndWait(f));
        const QString result = ui.text5->Text();
        QVERIFY(result.startsWith(QStringLiteral("ZHUÀNG\tCHUÁNG\tSHUǍNG\t")));

        const QStringList lines = result.split(QStringLiteral("\r\n"));
        // Gives the left x of the line's first character and of each character after a tab; the
        // bound stops before the last character, so a trailing tab adds nothing and ten tab-ended
        // syllables give ten starts.
        const auto itemStarts = [&](qsizetype start, const QString& line) {
            QList<qreal> xs{ui.text5->CharRect(start).left()};
            for (int i = 0; i + 1 < line.size(); ++i) {
                if (line[i] == QLatin1Char('\t')) xs << ui.text5->CharRect(start + i + 1).left();
            }
            return xs;
        };
        const QList<qreal> pinyinX = itemStarts(0, lines[0]);
        const QList<qreal> hanziX = itemStarts(lines[0].size() + 1, lines[1]);
        QCOMPARE(pinyinX.size(), 10);
        // The hanzi line's starts must match the pinyin line's exactly, one for one.
        QCOMPARE(hanziX, pinyinX);
        // Line 1 is the second row of the box: line 0 did not wrap.
        QCOMPARE(ui.text5->CharRect(lines[0].size() + 1).top(),
                 ui.text5->CharRect(0).top() + ui.text5->CharRect(0).height());
        QVERIFY(ui.text5->CharRect(lines[0].size()).left() > ui.text5->viewport()->width());
    }

    void emptySourceChangesNothing() {
        Form1& f = *form_;
        const FormControls ui(f);
        QSignalSpy ended(&f, &Form1::ConversionEnded);
        ui.text5->SetText(QStringLiteral("earlier result"));
        // The count is rewritten from 0 to 1 even though the empty source then starts no run.
        ui.Text3->setText(QStringLiteral("0"));
        ui.Command1->click();
        QVERIFY(!f.IsConverting());
        QCOMPARE(ui.Text3->text(), QStringLiteral("1"));
        QCOMPARE(ui.text5->Text(), QStringLiteral("earlier result"));
        QVERIFY(ui.Frame3->isHidden());
        QVERIFY(ui.a_jd->isHidden());
        QVERIFY(ui.Combo1->isEnabled() && ui.Text3->isEnabled() && ui.text4->Enabled());
        // No run means no ConversionEnded signal either.
        QCOMPARE(ended.count(), 0);
    }

    void busyStateDuringRunAndAfter() {
        Form1& f = *form_;
        const FormControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // About 200000 characters keep the run going long enough to see the busy state.
        const QString source = LongSource(200000);
        ui.text4->SetText(source);
        QSignalSpy ended(&f, &Form1::ConversionEnded);
        ui.Command1->click();

        // Busy: inputs locked, strip shown, button and result box usable.
        QVERIFY(f.IsConverting());
        for (QWidget* w :
             std::initializer_list<QWidget*>{ui.Combo1, ui.Combo2, ui.Combo3, ui.Text3, ui.text4}) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
        // The convert button stays enabled during a run, yet a second press starts no second run.
        QVERIFY(ui.Command1->isEnabled());
        QVERIFY(ui.text5->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{ui.Frame3, ui.Frame4, ui.Frame5, ui.a_jd,
                                                          ui.a_jd1, ui.a_jd2}) {
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        }
        // Locked controls ignore input; a second press starts no second run.
        QTest::keyClick(ui.Text3, '5');
        QTest::keyClicks(ui.text4, "abc");
        ui.Command1->click();
        QCOMPARE(ui.Text3->text(), QStringLiteral("10"));

        QVERIFY(ended.wait(120000));
        // A short wait lets a second ConversionEnded arrive, had the second press started a run.
        QTest::qWait(20);
        QCOMPARE(ended.count(), 1);

        // Idle again: everything unlocked, strip hidden, source intact, result written.
        QVERIFY(!f.IsConverting());
        for (QWidget* w :
             std::initializer_list<QWidget*>{ui.Combo1, ui.Combo2, ui.Combo3, ui.Text3, ui.text4}) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }
        for (QWidget* w : std::initializer_list<QWidget*>{ui.Frame3, ui.Frame4, ui.Frame5, ui.a_jd,
                                                          ui.a_jd1, ui.a_jd2}) {
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        }
        QCOMPARE(ui.text4->Text(), source);
        QVERIFY(ui.text5->Text().startsWith(QStringLiteral("Zhōng Huá Rén Mín Gòng Hé Guó ")));
        // No 中 is left in the result: every hanzi of the long source was converted.
        QVERIFY(!ui.text5->Text().contains(QChar(0x4E2D)));
    }

    void progressAnimationPlays() {
        Form1& f = *form_;
        const FormControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QMovie* movie = ui.a_jd->Movie();
        QVERIFY(movie);
        // The embedded animation has ten frames.
        QCOMPARE(movie->frameCount(), 10);
        QSignalSpy frames(movie, &QMovie::frameChanged);
        ui.a_jd->show();
        ui.Frame3->show();
        // At least three frame changes within ten seconds show the animation plays once its frame
        // is visible.
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 10000);
        ui.Frame3->hide();
        // Hiding the frame stops the movie.
        QCOMPARE(movie->state(), QMovie::NotRunning);
    }

    void closeDuringRunAbandonsIt() {
        Form1& f = *form_;
        const FormControls ui(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // A million characters, so the run is still going when the window closes.
        ui.text4->SetText(LongSource(1000000));
        QSignalSpy ended(&f, &Form1::ConversionEnded);
        QSignalSpy closed(&f, &Form1::Closed);
        ui.Command1->click();
        QVERIFY(f.IsConverting());
        // Closing during a run emits Closed once and deletes both asset files at once; the run
        // still ends within ten seconds, writes no result and shows no message.
        QVERIFY(f.close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!QFile::exists(f.AnimationFilePath()));
        QVERIFY(!QFile::exists(f.SkinFilePath()));
        QVERIFY(ended.wait(10000));
        QVERIFY(ui.text5->Text().isEmpty());
        QVERIFY(f.LastMessage().isEmpty());
    }

    void failureInsideRun() {
        Form1::Environment environment;
        // The conversion hook throws std::bad_alloc whatever arguments it is given.
        environment.convert = [](auto&&...) -> std::u16string { throw std::bad_alloc(); };
        auto form = MakeForm(folder_.path(), environment);
        Form1& f = *form;
        const FormControls ui(f);
        ui.text4->SetText(QStringLiteral("中国"));
        ui.text5->SetText(QStringLiteral("earlier result"));
        QVERIFY(ConvertAndWait(f));
        // Out of memory inside the run shows a message box about it, leaves both boxes as they
        // were and unlocks the controls.
        QVERIFY(f.LastMessage().contains(QStringLiteral("内存不足")));
        QVERIFY(f.findChild<QMessageBox*>());
        QCOMPARE(ui.text4->Text(), QStringLiteral("中国"));
        QCOMPARE(ui.text5->Text(), QStringLiteral("earlier result"));
        QVERIFY(ui.Combo1->isEnabled() && ui.Text3->isEnabled() && ui.text4->Enabled());
        QVERIFY(ui.Frame3->isHidden());
        QVERIFY(!f.IsConverting());
    }

    void dictionaryProblemsAreShown() {
        Form1::Environment environment;
        // The hook reports one problem line; a non-empty list blocks every conversion.
        environment.loadDictionary = [](quillet::PinyinDictionary&) {
            return std::vector<std::string>{"table MuchWord: not valid code page 936 text"};
        };
        auto form = MakeForm(folder_.path(), environment);
        Form1& f = *form;
        const FormControls ui(f);
        QVERIFY(!f.DictionaryProblems().isEmpty());
        f.show();
        // The message appears only after the window is shown, so the check retries until it does.
        QTRY_VERIFY(f.LastMessage().contains(QStringLiteral("MuchWord")));

        ui.text4->SetText(QStringLiteral("中国"));
        ui.text5->SetText(QStringLiteral("earlier result"));
        ui.Command1->click();
        // With dictionary problems the click starts no run and the earlier result stays.
        QVERIFY(!f.IsConverting());
        QCOMPARE(ui.text5->Text(), QStringLiteral("earlier result"));
        QVERIFY(ui.Combo1->isEnabled() && ui.text4->Enabled());
    }

    void assetFilesWrittenAtStart() {
        const QByteArray gif = Embedded("LOGWITGIF");
        const QByteArray skin = Embedded("MAC");
        // The animation resource starts with the GIF89a signature.
        QVERIFY(gif.startsWith("GIF89a"));
        QVERIFY(!skin.isEmpty());
        // Both asset files are written into the program folder given by the environment.
        QCOMPARE(form_->AnimationFilePath(), folder_.filePath("velkor1.dll"));
        QCOMPARE(form_->SkinFilePath(), folder_.filePath("velkor2.dll"));
        QCOMPARE(ReadFile(folder_.filePath("velkor1.dll")), gif);
        QCOMPARE(ReadFile(folder_.filePath("velkor2.dll")), skin);
    }

    void leftoverAssetFilesReplaced() {
        // form_ is destroyed first, which deletes its files; this test uses its own folder.
        form_.reset();  // closes: deletes the files
        QTemporaryDir dir;
        // Left over from an earlier run: longer than the fresh copies, and one read-only.
        const QByteArray junk(300000, 'x');
        for (const char* name : {"velkor1.dll", "velkor2.dll"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(junk);
        }
        // A read-only leftover is still replaced with the fresh content.
        QFile::setPermissions(dir.filePath("velkor2.dll"), QFileDevice::ReadOwner);
        auto form = MakeForm(dir.path());
        QCOMPARE(ReadFile(dir.filePath("velkor1.dll")), Embedded("LOGWITGIF"));
        QCOMPARE(ReadFile(dir.filePath("velkor2.dll")), Embedded("MAC"));
    }

    void assetFilesDeletedAtClose() {
        QVERIFY(form_->close());
        QVERIFY(!QFile::exists(folder_.filePath("velkor1.dll")));
        QVERIFY(!QFile::exists(folder_.filePath("velkor2.dll")));

        // One file already gone: the other is still removed.
        auto form = MakeForm(folder_.path());
        // With one file already gone, closing still removes the other.
        QVERIFY(QFile::remove(folder_.filePath("velkor1.dll")));
        QVERIFY(form->close());
        QVERIFY(!QFile::exists(folder_.filePath("velkor2.dll")));

        // Destroying the window without a close event runs the shut-down too.
        form = MakeForm(folder_.path());
        QVERIFY(QFile::exists(folder_.filePath("velkor2.dll")));
        // Destroying the window without closing it still deletes both files.
        form.reset();
        QVERIFY(!QFile::exists(folder_.filePath("velkor1.dll")));
        QVERIFY(!QFile::exists(folder_.filePath("velkor2.dll")));
    }

    // A folder standing where an asset file belongs: it can be neither written nor deleted
    // as a file. The window still starts with the built-in copies, and still closes.
    void assetPathBlockedByFolder() {
        form_.reset();
        QTemporaryDir dir;
        // A folder named like the animation file blocks writing that file.
        QVERIFY(QDir(dir.path()).mkdir("velkor1.dll"));
        auto form = MakeForm(dir.path());
        // The animation falls back to the built-in copy and still plays; the skin file is still
        // written.
        QVERIFY(FormControls(*form).a_jd->UsingFallback());
        QVERIFY(FormControls(*form).a_jd->Movie() && FormControls(*form).a_jd->Movie()->isValid());
        QCOMPARE(ReadFile(dir.filePath("velkor2.dll")), Embedded("MAC"));

        QSignalSpy closed(form.get(), &Form1::Closed);
        QVERIFY(form->close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!QFile::exists(dir.filePath("velkor2.dll")));
        // Closing removes the skin file but leaves the blocking folder in place.
        QVERIFY(QFileInfo(dir.filePath("velkor1.dll")).isDir());
    }

    void secondCopyInSameFolder() {
        // A second window in the same folder writes the same two files over the first window's
        // copies.
        auto second = MakeForm(folder_.path());
        QCOMPARE(ReadFile(folder_.filePath("velkor1.dll")), Embedded("LOGWITGIF"));
        // Whichever closes first deletes the files; the other keeps its animation and skin.
        QVERIFY(second->close());
        // The files are gone, yet the first window's animation is still valid.
        QVERIFY(!QFile::exists(folder_.filePath("velkor1.dll")));
        QVERIFY(FormControls(*form_).a_jd->Movie() &&
                FormControls(*form_).a_jd->Movie()->isValid());
        QVERIFY(form_->close());
    }

    void unwritableFolderStillStarts() {
        form_.reset();
        // A folder that cannot be created or written: below a regular file.
        QTemporaryDir dir;
        // A regular file named "file"; no folder can be created beneath it.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = dir.filePath("file/sub");
        auto form = MakeForm(folder);
        Form1& f = *form;
        const FormControls ui(f);
        // The lists are still filled and the dictionary still loads, since neither needs the
        // folder.
        QCOMPARE(ui.Combo1->count(), 2);
        QCOMPARE(ui.Combo3->currentIndex(), 0);
        QVERIFY(f.DictionaryProblems().isEmpty());
        QVERIFY(f.Passes != nullptr);
        // The animation file could not be written, yet its item still names that path and plays
        // the built-in copy.
        QVERIFY(!QFile::exists(f.AnimationFilePath()));
        QCOMPARE(ui.a_jd->FileName(), f.AnimationFilePath());
        QVERIFY(ui.a_jd->UsingFallback());
        QVERIFY(ui.a_jd->Movie() && ui.a_jd->Movie()->isValid());
        QVERIFY(f.Skn().UsingFallback());
        // The skin falls back too, and the style sheet still matches the embedded bytes.
        QCOMPARE(f.styleSheet(), QString::fromUtf8(Embedded("MAC")));
        QVERIFY(f.close());
    }
};

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
