// 按姓名转换 on the source box's menu: the source box converted as a list of names, with the
// options the lists show, a row of the user dictionary winning over the surname table; the
// 转换 button goes on reading the text as ordinary text.
#include <QFile>
#include <QSignalSpy>

#include "MenuTestSupport.h"

using namespace menutest;

namespace {

// Runs `start` and waits for the run to end.
bool Ended(MainWindow& f, const std::function<void()>& start) {
    QSignalSpy ended(&f, &MainWindow::ConversionEnded);
    start();
    return ended.wait(60000);
}

}  // namespace

class NamesTest : public QObject {
    Q_OBJECT
  private slots:
    void convertsTheSourceBoxAsNames() {
        QTemporaryDir data;
        MainWindow::Environment environment;
        const QString dictionary = data.filePath(QStringLiteral("user-dictionary.txt"));
        environment.userDictionaryPath = [dictionary] { return dictionary; };
        Window w(std::move(environment));
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        auto* names = Control<QAction>(f, "convertNamesAction");
        ui.sourceBox->SetText(QStringLiteral("单田芳、尉迟恭\n曾国藩 张曾"));
        ui.countBox->setText(QStringLiteral("20"));

        QVERIFY(Ended(f, [&] { QVERIFY(Choose(f, ui.sourceBox, names)); }));
        QCOMPARE(ui.resultBox->Text(),
                 QStringLiteral("Shàn Tián Fāng 、Yù Chí Gōng \r\nZēng Guó Fān  Zhāng Céng "));
        QVERIFY(f.Last() && f.Last()->names && f.Last()->options.Names == f.Last()->names.get());

        // The options the lists show: without tone marks, each source line by itself, lower case.
        ui.toneList->setCurrentIndex(1);
        ui.displayList->setCurrentIndex(2);
        ui.caseList->setCurrentIndex(2);
        QVERIFY(Ended(f, [&] { QVERIFY(Choose(f, ui.sourceBox, names)); }));
        QCOMPARE(
            ui.resultBox->Text(),
            QStringLiteral("shan\ttian\tfang、\tyu\tchi\tgong\r\nzeng\tguo\tfan\tzhang\tceng"));

        // The 转换 button reads the same text as ordinary text.
        ui.toneList->setCurrentIndex(0);
        ui.displayList->setCurrentIndex(0);
        ui.caseList->setCurrentIndex(0);
        QVERIFY(Ended(f, [&] { ui.convertButton->click(); }));
        QCOMPARE(ui.resultBox->Text(),
                 QStringLiteral("Dān Tián Fāng 、Yù Chí Gōng \r\nZēng Guó Fān  Zhāng Céng "));
        QVERIFY(f.Last() && !f.Last()->names && !f.Last()->options.Names);

        // A user dictionary row wins over the surname table.
        QFile file(dictionary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("单田 dān tián\n").toUtf8());
        file.close();
        QVERIFY(Ended(f, [&] { QVERIFY(Choose(f, ui.sourceBox, names)); }));
        QCOMPARE(ui.resultBox->Text(),
                 QStringLiteral("Dān Tián Fāng 、Yù Chí Gōng \r\nZēng Guó Fān  Zhāng Céng "));
    }

    void offeredByTheSourceBoxOnly() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        auto* names = Control<QAction>(f, "convertNamesAction");
        QCOMPARE(names->text(), QStringLiteral("按姓名转换"));
        ui.resultBox->SetText(QStringLiteral("Yuán"));
        ClickBox(ui.resultBox, Qt::RightButton);
        QVERIFY(!names->isVisible());
        ui.contextMenu->hide();
        // An empty source box converts nothing.
        QSignalSpy ended(&f, &MainWindow::ConversionEnded);
        QVERIFY(Choose(f, ui.sourceBox, names));
        QTest::qWait(50);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("Yuán"));
    }
};

QTEST_MAIN(NamesTest)
#include "tst_names.moc"
