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
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QCOMPARE(ui.contextMenu->title(), QStringLiteral("文件"));
        QVERIFY(!ui.contextMenu->isVisible());

        const QStringList common{QStringLiteral("全选"), QStringLiteral("复制"),
                                 QStringLiteral("剪切"), QStringLiteral("粘贴")};
        // The result box adds its two annotated outputs, the corrections and the page settings
        // at the end, the source box the conversion of a list of names.
        const QStringList annotated{QStringLiteral("导出网页"), QStringLiteral("打印…"),
                                    QStringLiteral("改读音…"), QStringLiteral("用户词典…"),
                                    QStringLiteral("页面设置…")};
        const struct {
            TextBox* box;
            QString fileItem;
            QStringList extra;
        } cases[] = {{ui.sourceBox, QStringLiteral("导入Txt"), {QStringLiteral("按姓名转换")}},
                     {ui.resultBox, QStringLiteral("导出Txt"), annotated},
                     {ui.sourceBox, QStringLiteral("导入Txt"), {QStringLiteral("按姓名转换")}}};
        for (const auto& c : cases) {
            const QPoint at(30, 15);
            ClickBox(c.box, Qt::RightButton, at);
            QVERIFY(ui.contextMenu->isVisible());
            QCOMPARE(f.ContextMenuBox(), c.box);
            QCOMPARE(ShownItems(ui.contextMenu), QStringList{c.fileItem} + common + c.extra);
            // The menu's corner is at the pointer.
            QCOMPARE(ui.contextMenu->pos(), Viewport(c.box)->mapToGlobal(at));
            ui.contextMenu->hide();
            QCOMPARE(f.ContextMenuBox(), c.box);  // kept after the menu closed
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
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        ui.sourceBox->SetText(QStringLiteral("源"));
        ui.resultBox->SetText(QStringLiteral("Yuán"));
        ClickBox(ui.sourceBox, button);
        ClickBox(ui.resultBox, button);
        QVERIFY(!ui.contextMenu->isVisible());
        QCOMPARE(f.ContextMenuBox(), nullptr);

        // After the menu has been opened from the other box, the menu keeps naming it.
        TextBox* other = resultBox ? static_cast<TextBox*>(ui.sourceBox) : ui.resultBox;
        ClickBox(other, Qt::RightButton);
        ui.contextMenu->hide();
        TextBox* const before = f.ContextMenuBox();
        ClickBox(resultBox ? static_cast<TextBox*>(ui.resultBox) : ui.sourceBox, button);
        QVERIFY(!ui.contextMenu->isVisible());
        QCOMPARE(f.ContextMenuBox(), before);
    }

    // During a run the source box is locked, so its menu stays shut; the result box's menu
    // works on what the result box holds at that moment, export included.
    void duringRun() {
        std::atomic<bool> release{false};
        MainWindow::Environment environment;
        environment.convert = [&release](auto&&, auto&&, std::u16string_view,
                                         const quillet::YieldFn& yield) -> std::u16string {
            while (!release) {
                if (!yield()) throw quillet::RunAbandoned();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return u"Xīn";
        };
        Window w(std::move(environment));
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("run.txt"));
        ui.sourceBox->SetText(QStringLiteral("新"));
        ui.resultBox->SetText(QStringLiteral("Jiù"));
        QSignalSpy ended(&f, &MainWindow::ConversionEnded);
        ui.convertButton->click();
        QVERIFY(f.IsConverting());

        ClickBox(ui.sourceBox, Qt::RightButton);
        emit ui.sourceBox->MouseUp(Qt::RightButton, {}, QPoint(7, 7));
        QVERIFY(!ui.contextMenu->isVisible());
        QCOMPARE(f.ContextMenuBox(), nullptr);
        ui.importTextAction->trigger();
        QVERIFY(w.dialogCalls.isEmpty());

        QApplication::clipboard()->clear();
        QVERIFY(Choose(f, ui.resultBox, ui.selectAllAction));
        QCOMPARE(f.ContextMenuBox(), static_cast<TextBox*>(ui.resultBox));
        QVERIFY(Choose(f, ui.resultBox, ui.copyAction));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Jiù"));
        QVERIFY(Choose(f, ui.resultBox, ui.exportTextAction));
        QCOMPARE(ReadFile(w.chosen), "\xEF\xBB\xBF" + QStringLiteral("Jiù").toUtf8());
        QVERIFY(f.IsConverting());

        release = true;
        QVERIFY(ended.wait(60000));
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("Xīn"));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("新"));
    }

    void noTooltips() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        for (QWidget* box : {ui.sourceBox->Widget(), ui.resultBox->Widget()}) {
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
