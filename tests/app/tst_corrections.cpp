// Corrections: 改读音 (F2) in the result box, the user dictionary it writes, the page and the
// printout that carry the changed readings, and the 用户词典… dialog.
#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

#include "MenuTestSupport.h"
#include "app/PrintPreview.h"
#include "app/ReadingDialog.h"
#include "app/UserDictionaryDialog.h"

using namespace menutest;
using quillet::ReadingDialog;
using quillet::UserDictionaryDialog;

namespace {

// A window whose user dictionary is in `data` and whose print command keeps the document it
// would print in `printed`.
struct CorrectingWindow {
    QTemporaryDir* data;
    std::optional<quillet::RubyDocument> printed;
    std::unique_ptr<Window> w;
    explicit CorrectingWindow(QTemporaryDir& folder) : data(&folder) {
        MainWindow::Environment environment;
        environment.userDictionaryPath = [this] { return DictionaryPath(); };
        environment.print = [this](QWidget*, const quillet::RubyDocument& document,
                                   const std::shared_ptr<quillet::FolderMemory>&) {
            printed = document;
            return std::optional<QString>();
        };
        w = std::make_unique<Window>(std::move(environment));
    }
    QString DictionaryPath() const { return data->filePath(QStringLiteral("user-dictionary.txt")); }
    MainWindow& form() { return *w->form; }
};

bool Convert(MainWindow& f, const QString& source, int display = 1) {
    const WindowControls ui(f);
    ui.displayList->setCurrentIndex(display);
    ui.sourceBox->SetText(source);
    QSignalSpy ended(&f, &MainWindow::ConversionEnded);
    ui.convertButton->click();
    return ended.wait(60000);
}

// Puts the caret inside the first `syllable` of the result box and presses F2; the dialog
// that opens.
ReadingDialog* PressF2At(MainWindow& f, const QString& syllable) {
    const WindowControls ui(f);
    const qsizetype at = ui.resultBox->Text().indexOf(syllable);
    if (at < 0) return nullptr;
    ui.resultBox->setFocus();
    ui.resultBox->SetSelStart(static_cast<int>(ui.resultBox->Indexed().BoxPosition(at + 1)));
    QTest::keyClick(ui.resultBox, Qt::Key_F2);
    return f.findChild<ReadingDialog*>(QStringLiteral("readingDialog"));
}

// Chooses `to` in the list of the dialog's hanzi `hanzi`.
bool Choose(ReadingDialog* dialog, const QString& hanzi, const QString& to) {
    for (std::size_t i = dialog->First(); i <= dialog->Last(); ++i) {
        if (dialog->Stretch()[i].hanzi != hanzi) continue;
        auto* list =
            dialog->findChild<QComboBox*>(QStringLiteral("reading%1").arg(i - dialog->First()));
        const int index = list ? list->findText(to) : -1;
        if (index < 0) return false;
        list->setCurrentIndex(index);
        return true;
    }
    return false;
}

void Finish(ReadingDialog* dialog, bool remember) {
    dialog->findChild<QCheckBox*>(QStringLiteral("rememberBox"))->setChecked(remember);
    QTest::keyClick(dialog, Qt::Key_Return);  // the default button, 确定
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sets the dialog's word to the hanzi first .. last of its stretch.
void SetWord(ReadingDialog* dialog, std::size_t first, std::size_t last) {
    while (dialog->First() > first && dialog->Widen(true)) {
    }
    while (dialog->Last() < last && dialog->Widen(false)) {
    }
    while (dialog->First() < first && dialog->Narrow(true)) {
    }
    while (dialog->Last() > last && dialog->Narrow(false)) {
    }
}

std::optional<QByteArray> PdfText(const QString& pdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return std::nullopt;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(120000)) return QByteArray();
    return process.readAllStandardOutput();
}

}  // namespace

class CorrectionsTest : public QObject {
    Q_OBJECT
  private slots:
    // F2 on a syllable, another reading chosen: the result box changes in that place only,
    // each hanzi stays under its syllable, and Ctrl+Z takes the change back. A hand edit that
    // the window did not make stops 改读音 until the next conversion.
    void f2ChangesTheReadingInPlace_data() {
        QTest::addColumn<int>("display");
        QTest::newRow("pinyin only") << 0;
        QTest::newRow("pinyin with hanzi") << 1;
        QTest::newRow("pinyin by source line") << 2;
        QTest::newRow("pinyin with hanzi by source line") << 3;
    }
    void f2ChangesTheReadingInPlace() {
        QFETCH(int, display);
        QTemporaryDir data;
        CorrectingWindow c(data);
        MainWindow& f = c.form();
        const WindowControls ui(f);
        QVERIFY(Convert(f, QStringLiteral("我们一行人走了过去。\n一行人"), display));
        const QString original = ui.resultBox->Text();
        const qsizetype at = original.indexOf(QStringLiteral("Háng"));
        QVERIFY2(at >= 0, qPrintable(original));

        ReadingDialog* dialog = PressF2At(f, QStringLiteral("Háng"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(Choose(dialog, QStringLiteral("行"), QStringLiteral("Xíng")));
        Finish(dialog, false);
        QString expected = original;
        expected.replace(at, 4, QStringLiteral("Xíng"));
        QCOMPARE(ui.resultBox->Text(), expected);
        QVERIFY(f.LastMessage().isEmpty());
        QVERIFY(!QFile::exists(c.DictionaryPath()));  // not remembered
        if (display == 1 || display == 3) {
            // 行 stands in the hanzi line at the x of its new syllable.
            const qsizetype hanzi = expected.indexOf(QStringLiteral("行"));
            const auto box = [&](qsizetype offset) {
                return ui.resultBox->CharRect(ui.resultBox->Indexed().BoxPosition(offset)).x();
            };
            QCOMPARE(box(hanzi), box(at));
            QCOMPARE(box(expected.indexOf(QStringLiteral("人"))),
                     box(expected.indexOf(QStringLiteral("Rén"))));
        }
        // The second 一行人 is untouched; so is every other syllable.
        QCOMPARE(ui.resultBox->Text().count(QStringLiteral("Háng")), 1);

        QTest::keyClick(ui.resultBox, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ui.resultBox->Text(), original);
        // The text the window knows is back: 改读音 works on it again.
        dialog = PressF2At(f, QStringLiteral("Rén"));
        QVERIFY(dialog);
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QTest::keyClick(ui.resultBox, Qt::Key_X);
        QVERIFY(!PressF2At(f, QStringLiteral("Rén")));
        QVERIFY2(f.LastMessage().contains(QStringLiteral("重新转换")), qPrintable(f.LastMessage()));
    }

    // The remembered word is written to the user dictionary and read by every later
    // conversion, in a window started afresh too.
    void rememberedWordIsUsedAfterARestart() {
        QTemporaryDir data;
        {
            CorrectingWindow c(data);
            MainWindow& f = c.form();
            QVERIFY(Convert(f, QStringLiteral("一行人走了过去。")));
            ReadingDialog* dialog = PressF2At(f, QStringLiteral("Háng"));
            QVERIFY(dialog);
            SetWord(dialog, 0, 2);
            QVERIFY(Choose(dialog, QStringLiteral("行"), QStringLiteral("Xíng")));
            QVERIFY(Choose(dialog, QStringLiteral("一"), QStringLiteral("Yī")));
            Finish(dialog, true);
            QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));
            QCOMPARE(ReadFile(c.DictionaryPath()), QStringLiteral("一行人 yī xíng rén\n").toUtf8());
        }
        CorrectingWindow c(data);
        MainWindow& f = c.form();
        QVERIFY(Convert(f, QStringLiteral("他们一行人来了。"), 0));
        QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));
        const WindowControls ui(f);
        QVERIFY2(ui.resultBox->Text().contains(QStringLiteral("Yī Xíng Rén")),
                 qPrintable(ui.resultBox->Text()));
    }

    // 导出网页 and 打印… carry a remembered and a one-off change of the last result.
    void pageAndPrintoutCarryTheChanges() {
        QTemporaryDir data;
        CorrectingWindow c(data);
        MainWindow& f = c.form();
        const WindowControls ui(f);
        QVERIFY(Convert(f, QStringLiteral("还了书，我没有空。")));
        ReadingDialog* dialog = PressF2At(f, QStringLiteral("Hái"));
        QVERIFY(dialog);
        SetWord(dialog, 0, 0);
        QVERIFY(Choose(dialog, QStringLiteral("还"), QStringLiteral("Huán")));
        Finish(dialog, true);
        dialog = PressF2At(f, QStringLiteral("Kōng"));
        QVERIFY(dialog);
        QVERIFY(Choose(dialog, QStringLiteral("空"), QStringLiteral("Kòng")));
        Finish(dialog, false);
        QVERIFY(ui.resultBox->Text().contains(QStringLiteral("Huán")));
        QVERIFY(ui.resultBox->Text().contains(QStringLiteral("Kòng")));
        QCOMPARE(ReadFile(c.DictionaryPath()), QStringLiteral("还 huán\n").toUtf8());

        QTemporaryDir out;
        c.w->chosen = out.filePath(QStringLiteral("page.html"));
        QVERIFY(menutest::Choose(f, ui.resultBox, ui.exportWebPageAction));
        const QString page = QString::fromUtf8(ReadFile(c.w->chosen));
        QVERIFY2(page.contains(QStringLiteral("Huán")) && page.contains(QStringLiteral("Kòng")),
                 qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("Hái")) && !page.contains(QStringLiteral("Kōng")));

        QVERIFY(menutest::Choose(f, ui.resultBox, ui.printAction));
        QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));
        QVERIFY(c.printed);
        // The preview's pages, laid out as its worker thread lays them out.
        QString laidOut;
        QVERIFY(!quillet::LayOutRuby(*c.printed, quillet::RubyFonts(), QSizeF(9000, 12000),
                                     [&](int, qreal, std::span<const quillet::RubyAtom> line) {
                                         for (const quillet::RubyAtom& atom : line)
                                             laidOut += atom.pinyin + u' ';
                                     }));
        QVERIFY2(
            laidOut.contains(QStringLiteral("Huán")) && laidOut.contains(QStringLiteral("Kòng")),
            qPrintable(laidOut));
        QVERIFY(!laidOut.contains(QStringLiteral("Hái")) &&
                !laidOut.contains(QStringLiteral("Kōng")));

        // The print job on the preview's worker thread, after a new 转换 replaced the result.
        auto* preview = new quillet::PrintPreviewDialog(*c.printed, nullptr, &f);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(Convert(f, QStringLiteral("好")));
        const QString pdf = out.filePath(QStringLiteral("printout.pdf"));
        preview->SetChoosePrinter([pdf](QWidget*, QPrinter& printer, int, bool) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QSignalSpy ended(preview, &quillet::PrintPreviewDialog::PrintEnded);
        preview->PrintDocument();
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        preview->close();
        const std::optional<QByteArray> printed = PdfText(pdf);
        if (!printed) QSKIP("pdftotext is not installed");
        const QString text = QString::fromUtf8(*printed);
        QVERIFY2(text.contains(QStringLiteral("Huán")) && text.contains(QStringLiteral("Kòng")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Hái")) && !text.contains(QStringLiteral("Kōng")));
    }

    // A file with bad lines: its good rows are used, the window says once which lines it
    // skipped, and the dictionary dialog lists them, keeps them when it saves and takes in a
    // change made on disk after it read the file.
    void badLinesAreSkippedAndKept() {
        QTemporaryDir data;
        CorrectingWindow c(data);
        MainWindow& f = c.form();
        const WindowControls ui(f);
        const QByteArray file =
            "# \xE6\x88\x91\xE7\x9A\x84\n"  // # 我的
            "还书 huán shū\n"
            "坏了 huai4\n"
            "一行人 yi2 hagn ren\n"
            "空 kòng\n";
        QVERIFY(WriteFile(c.DictionaryPath(), QString::fromUtf8(file).toUtf8()));
        QVERIFY(Convert(f, QStringLiteral("还书。我没有空")));
        QVERIFY(ui.resultBox->Text().startsWith(QStringLiteral("Huán\tShū")));
        QVERIFY(ui.resultBox->Text().contains(QStringLiteral("Kòng")));
        const QString message = f.LastMessage();
        QVERIFY2(message.contains(QStringLiteral("第 3 行")) &&
                     message.contains(QStringLiteral("第 4 行")) &&
                     !message.contains(QStringLiteral("第 2 行")) &&
                     message.contains(QDir::toNativeSeparators(c.DictionaryPath())),
                 qPrintable(message));
        CloseMessages(f);
        QVERIFY(Convert(f, QStringLiteral("还书")));
        QVERIFY(f.findChildren<QMessageBox*>().isEmpty());  // said once

        QVERIFY(menutest::Choose(f, ui.resultBox, Control<QAction>(f, "userDictionaryAction")));
        auto* dialog = f.findChild<UserDictionaryDialog*>(QStringLiteral("userDictionaryDialog"));
        QVERIFY(dialog);
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("rowTable"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("还书"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("kòng"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("skippedLines"))
                    ->text()
                    .contains(QStringLiteral("第 4 行")));

        // Another program adds a row; the dialog removes 空 on top of it.
        QVERIFY(WriteFile(c.DictionaryPath(), file + QStringLiteral("好人 hǎo rén\n").toUtf8()));
        table->setCurrentCell(1, 0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("removeButton")),
                          Qt::LeftButton);
        QVERIFY2(dialog->LastMessage().isEmpty(), qPrintable(dialog->LastMessage()));
        QCOMPARE(QString::fromUtf8(ReadFile(c.DictionaryPath())),
                 QString::fromUtf8(file).remove(QStringLiteral("空 kòng\n")) +
                     QStringLiteral("好人 hǎo rén\n"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("好人"));
        dialog->accept();

        // The next conversion reads the changed file.
        CloseMessages(f);
        QVERIFY(Convert(f, QStringLiteral("我没有空。好人")));
        QVERIFY2(ui.resultBox->Text().contains(QStringLiteral("Hǎo\tRén")) &&
                     ui.resultBox->Text().contains(QStringLiteral("Kōng")),
                 qPrintable(ui.resultBox->Text()));
    }
};

QTEST_MAIN(CorrectionsTest)
#include "tst_corrections.moc"
