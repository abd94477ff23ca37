// The context menu of the two boxes: which items each box offers, where the menu opens,
// which mouse buttons open it, and what it allows during a run.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <thread>

#include "MenuTestSupport.h"

using namespace menutest;

class ContextMenuTest : public QObject {
    Q_OBJECT
  private slots:
    void itemsPerBoxAtPointer() {
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        QCOMPARE(ui.file->title(), QStringLiteral("文件"));
        QVERIFY(!ui.file->isVisible());

        const QStringList common{QStringLiteral("全选"), QStringLiteral("复制"),
                                 QStringLiteral("剪切"), QStringLiteral("粘贴")};
        // The result box adds its two annotated outputs at the end.
        const QStringList annotated{QStringLiteral("导出网页"), QStringLiteral("打印…")};
        const struct {
            TextBox* box;
            std::int16_t source;
            QString fileItem;
            QStringList extra;
        } cases[] = {{ui.text4, 1, QStringLiteral("导入Txt"), {}},
                     {ui.text5, 2, QStringLiteral("导出Txt"), annotated},
                     {ui.text4, 1, QStringLiteral("导入Txt"), {}}};
        for (const auto& c : cases) {
            const QPoint at(30, 15);
            ClickBox(c.box, Qt::RightButton, at);
            QVERIFY(ui.file->isVisible());
            QCOMPARE(f.MenuSource, c.source);
            QCOMPARE(ShownItems(ui.file), QStringList{c.fileItem} + common + c.extra);
            // The menu's corner is at the pointer.
            QCOMPARE(ui.file->pos(), Viewport(c.box)->mapToGlobal(at));
            ui.file->hide();
            QCOMPARE(f.MenuSource, c.source);  // kept after the menu closed
        }
    }

    void otherButtonsOpenNothing_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("left, source box") << Qt::LeftButton << false;
        QTest::newRow("middle, source box") << Qt::MiddleButton << false;
        QTest::newRow("left, result box") << Qt::LeftButton << true;
        QTest::newRow("middle, result box") << Qt::MiddleButton << true;
    }
    void otherButtonsOpenNothing() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, resultBox);
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        ui.text4->SetText(QStringLiteral("源"));
        ui.text5->SetText(QStringLiteral("Yuán"));
        ClickBox(ui.text4, button);
        ClickBox(ui.text5, button);
        QVERIFY(!ui.file->isVisible());
        QCOMPARE(f.MenuSource, std::int16_t(0));

        // After the menu has been opened from the other box, MenuSource keeps naming it.
        TextBox* other = resultBox ? static_cast<TextBox*>(ui.text4) : ui.text5;
        ClickBox(other, Qt::RightButton);
        ui.file->hide();
        const std::int16_t before = f.MenuSource;
        ClickBox(resultBox ? static_cast<TextBox*>(ui.text5) : ui.text4, button);
        QVERIFY(!ui.file->isVisible());
        QCOMPARE(f.MenuSource, before);
    }

    // During a run the source box is locked, so its menu stays shut; the result box's menu
    // works on what the result box holds at that moment, export included.
    void duringRun() {
        std::atomic<bool> release{false};
        Form1::Environment environment;
        environment.convert = [&release](auto&&, auto&&, std::u16string_view,
                                         const quillet::YieldFn& yield) -> std::u16string {
            while (!release) {
                if (!yield()) throw quillet::RunAbandoned();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return u"Xīn";
        };
        Window w(std::move(environment));
        Form1& f = *w.form;
        const FormControls ui(f);
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("run.txt"));
        ui.text4->SetText(QStringLiteral("新"));
        ui.text5->SetText(QStringLiteral("Jiù"));
        QSignalSpy ended(&f, &Form1::ConversionEnded);
        ui.Command1->click();
        QVERIFY(f.IsConverting());

        ClickBox(ui.text4, Qt::RightButton);
        f.text4_MouseUp(Qt::RightButton, {}, 100, 100);
        QVERIFY(!ui.file->isVisible());
        QCOMPARE(f.MenuSource, std::int16_t(0));
        f.ImpTxt_Click();
        QVERIFY(w.dialogCalls.isEmpty());

        QApplication::clipboard()->clear();
        QVERIFY(Choose(f, ui.text5, ui.all));
        QCOMPARE(f.MenuSource, std::int16_t(2));
        QVERIFY(Choose(f, ui.text5, ui.copy));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Jiù"));
        QVERIFY(Choose(f, ui.text5, ui.ToTxt));
        QCOMPARE(ReadFile(w.chosen), "\xEF\xBB\xBF" + QStringLiteral("Jiù").toUtf8());
        QVERIFY(f.IsConverting());

        release = true;
        QVERIFY(ended.wait(60000));
        QCOMPARE(ui.text5->Text(), QStringLiteral("Xīn"));
        QCOMPARE(ui.text4->Text(), QStringLiteral("新"));
    }

    void noTooltips() {
        Window w;
        Form1& f = *w.form;
        const FormControls ui(f);
        for (QWidget* box : {ui.text4->Widget(), ui.text5->Widget()}) {
            QVERIFY(box->toolTip().isEmpty());
            box->setToolTip(QStringLiteral("tip"));
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &help);
            QVERIFY(!QToolTip::isVisible());
        }
    }
};

QTEST_MAIN(ContextMenuTest)
#include "tst_contextmenu.moc"
