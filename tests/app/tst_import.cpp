// Import of a text file into the source box: the file dialog's arguments, the encodings read,
// and the files refused with a message.
#include <QFileDialog>
#include <QHeaderView>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include "MenuTestSupport.h"
#include "app/FileDialog.h"
#include "app/TextFile.h"

using namespace menutest;

namespace {

// The text files first, then every file (a text file may be named otherwise).
const QStringList kFilters{QStringLiteral("文本文件(*.txt)"), QStringLiteral("所有文件 (*)")};

// A conversion, so that 导出网页 opens its dialog.
bool ConvertForExport(MainWindow& f) {
    // Fills the source box and presses Convert, so that the result box is left with converted
    // text.
    const WindowControls ui(f);
    ui.sourceBox->SetText(QStringLiteral("中文"));
    // The spy is attached before the click, so a ConversionEnded emitted while click() is still
    // running is caught too. The helper returns true only if the signal arrives within 60 s and no
    // message was left.
    QSignalSpy ended(&f, &MainWindow::ConversionEnded);
    ui.convertButton->click();
    return ended.wait(60000) && f.LastMessage().isEmpty();
}

QString Documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

}  // namespace

// QTEST_MAIN runs each private slot as one test. Each slot builds its own Window, so dialog calls,
// chosen paths and box text never carry over between tests. A slot ending in _data supplies the
// rows for the slot of the same name.
class ImportTest : public QObject {
    Q_OBJECT
  private slots:
    // Records the requests sent by import and by export, in that order, and then feeds them to
    // PrepareFileDialog to check the QFileDialog they produce.
    void fileDialogArguments() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QVERIFY(Choose(f, ui.sourceBox, ui.importTextAction));
        QVERIFY(Choose(f, ui.resultBox, ui.exportTextAction));
        // One call is recorded per Choose, in call order, so index 0 is the import and index 1 is
        // the export.
        QCOMPARE(w.dialogCalls.size(), 2);
        QCOMPARE(w.dialogCalls[0].owner, static_cast<QWidget*>(&f));
        const quillet::FileDialogRequest& open = w.dialogCalls[0].request;
        QVERIFY(open.mode == quillet::FileDialogMode::Open);
        QCOMPARE(open.title, QStringLiteral("导入Txt"));
        // Only the save request proposes a name; the open request leaves it empty.
        QCOMPARE(open.initialName, QString());
        QCOMPARE(open.nameFilters, kFilters);
        QCOMPARE(open.initialFolder, Documents());
        QCOMPARE(open.defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(w.dialogCalls[1].owner, static_cast<QWidget*>(&f));
        const quillet::FileDialogRequest& save = w.dialogCalls[1].request;
        QVERIFY(save.mode == quillet::FileDialogMode::Save);
        QCOMPARE(save.title, QStringLiteral("导出Txt"));
        QCOMPARE(save.initialName, QStringLiteral("转换成果"));
        QCOMPARE(save.nameFilters, kFilters);
        QCOMPARE(save.initialFolder, Documents());
        QCOMPARE(save.defaultSuffix, QStringLiteral("txt"));

        // The dialogs as ShowFileDialog sets them up (not shown).
        QFileDialog openDialog(&f);
        quillet::PrepareFileDialog(openDialog, open);
        QCOMPARE(openDialog.windowTitle(), QStringLiteral("导入Txt"));
        QCOMPARE(openDialog.acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(openDialog.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(openDialog.nameFilters(), kFilters);

        // A temporary folder replaces Documents here, so the expected selected path can be built
        // from a known directory.
        QTemporaryDir dir;
        QFileDialog saveDialog(&f);
        quillet::FileDialogRequest inFolder = save;
        inFolder.initialFolder = dir.path();
        quillet::PrepareFileDialog(saveDialog, inFolder);
        QCOMPARE(saveDialog.windowTitle(), QStringLiteral("导出Txt"));
        QCOMPARE(saveDialog.acceptMode(), QFileDialog::AcceptSave);
        // The overwrite prompt must stay on, so saving over an existing file still asks first.
        QVERIFY(!saveDialog.testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(saveDialog.parentWidget(), static_cast<QWidget*>(&f));
        // The initial name, accepted unchanged, gets the default extension.
        QCOMPARE(saveDialog.selectedFiles(),
                 QStringList{dir.filePath(QStringLiteral("转换成果.txt"))});
    }

    // Each dialog opens in the folder of the file chosen last in this window, whichever
    // dialog chose it; a cancelled dialog changes nothing. The first opens in Documents.
    void dialogsOpenInTheLastFolder() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        // Without a successful conversion, 导出网页 would not open its dialog, and the third step
        // below would record no call.
        QVERIFY(ConvertForExport(f));
        QTemporaryDir one, two;
        // The file must exist with readable text, so the first step imports it instead of being
        // refused.
        QVERIFY(WriteFile(one.filePath(QStringLiteral("in.txt")), "中"));
        // The web-page export action is looked up by its object name.
        QAction* const exportWebPage = Control<QAction>(f, "exportWebPageAction");
        // Each step: the command, the path the dialog returns, the folder it must open in.
        const struct {
            TextBox* box;
            QAction* action;
            QString chosen;
            QString expectedFolder;
        } steps[] = {
            {ui.sourceBox, ui.importTextAction, one.filePath(QStringLiteral("in.txt")),
             Documents()},
            {ui.resultBox, ui.exportTextAction, QString(), one.path()},  // cancelled
            {ui.resultBox, exportWebPage, two.filePath(QStringLiteral("out.html")), one.path()},
            {ui.resultBox, ui.exportTextAction, two.filePath(QStringLiteral("out.txt")),
             two.path()},
            {ui.sourceBox, ui.importTextAction, QString(), two.path()},
        };
        // A trace of the steps below. Step 1 opens in Documents and picks folder one. Step 2 opens
        // in one and is cancelled, so one remains. Step 3, the web-page export, opens in one and
        // picks folder two. Step 4 opens in two, the folder step 3 chose. Step 5 opens in two and
        // is cancelled.
        for (const auto& step : steps) {
            w.chosen = step.chosen;
            QVERIFY(Choose(f, step.box, step.action));
            // Dismisses any message a step left open, before the next command runs.
            CloseMessages(f);
            QCOMPARE(w.dialogCalls.last().request.initialFolder, step.expectedFolder);
        }
        QCOMPARE(w.dialogCalls.size(), 5);
        // Another window starts afresh.
        Window other;
        // The first window's last folder is two, yet a new window must still open in Documents.
        QVERIFY(Choose(*other.form, WindowControls(*other.form).sourceBox,
                       WindowControls(*other.form).importTextAction));
        QCOMPARE(other.dialogCalls.last().request.initialFolder, Documents());
    }

    // The dialog opens wide enough that the name, size and date columns show in full.
    void fileDialogShowsItsColumns() {
        Window w;
        QTemporaryDir dir;
        // The long name is meant to overflow the name column, and the file guarantees the folder
        // lists at least one row.
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("一个名字相当长的文本文件.txt")), "x"));
        quillet::FileDialogRequest request;
        request.title = QStringLiteral("导入Txt");
        request.nameFilters = kFilters;
        request.initialFolder = dir.path();
        QFileDialog dialog(w.form.get());
        quillet::PrepareFileDialog(dialog, request);
        dialog.show();
        // Column widths are only laid out once the dialog is shown, so the checks wait for
        // exposure.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(files);
        // The file list fills in asynchronously, so QTRY_VERIFY polls until rows appear.
        QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) > 0);
        const QHeaderView* header = files->header();
        const QModelIndex folder = files->rootIndex();
        // This is the padding drawn on each side of an item's text: the focus-frame margin plus
        // one. With a margin of 2, text 60 px wide needs a section of at least 66 px.
        const int textMargin = files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        // Columns 0, 1 and 3 are checked; column 2 is skipped.
        for (int column : {0, 1, 3}) {
            const QString where = QString::number(column);
            QVERIFY2(!header->isSectionHidden(column), qPrintable(where));
            // The section must end inside the viewport, so no horizontal scrolling is needed to
            // see it.
            QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <=
                         files->viewport()->width(),
                     qPrintable(where));
            if (column == 0) continue;  // a long name may be cut short
            // The size and the date are never cut short.
            for (int row = 0; row < files->model()->rowCount(folder); ++row) {
                const QString text = files->model()->index(row, column, folder).data().toString();
                QVERIFY2(files->fontMetrics().horizontalAdvance(text) + 2 * textMargin <=
                             header->sectionSize(column),
                         qPrintable(text));
            }
        }
        dialog.close();
    }

    void replacesSourceBox_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray utf8 = kSample.toUtf8();
        QTest::newRow("UTF-8") << utf8 << kSample;
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + utf8 << kSample;
        // Each buffer starts with its byte-order mark. Each QChar is one UTF-16 unit, so U+4E2D is
        // written as 2D 4E in le and as 4E 2D in be.
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (QChar c : kSample) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("UTF-16 LE with BOM") << le << kSample;
        QTest::newRow("UTF-16 BE with BOM") << be << kSample;
        // 中文, CR LF, "Zhōng", and U+20000, which only GB18030's four-byte form holds.
        QTest::newRow("GB18030") << QByteArray("\xD6\xD0\xCE\xC4\r\nZh\xA8\xADng \x95\x32\x82\x36")
                                 << QStringLiteral("中文\r\nZhōng 𠀀");
        // 0x80 is the euro sign in code page 936 and no character in GB18030.
        QTest::newRow("code page 936 euro sign") << QByteArray(
                                                        "\xD6\xD0\x80"
                                                        "5")
                                                 << QStringLiteral("中€5");
        // Bare LF breaks become CR LF in the box, while the GB18030 row keeps its CR LF unchanged.
        QTest::newRow("LF line breaks") << QByteArray("a\nb\n") << QStringLiteral("a\r\nb\r\n");
        // An empty file still replaces the old text, leaving the box empty.
        QTest::newRow("empty file") << QByteArray() << QString();
    }
    void replacesSourceBox() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        // w.chosen is the path the stub dialog returns, so the import reads exactly the bytes
        // written on the next line.
        w.chosen = dir.filePath(QStringLiteral("来源.txt"));
        QVERIFY(WriteFile(w.chosen, bytes));
        // Old content is set first, so the check shows it was replaced and not merged.
        ui.sourceBox->SetText(QStringLiteral("old\r\ncontent"));
        QVERIFY(Choose(f, ui.sourceBox, ui.importTextAction));
        QCOMPARE(ui.sourceBox->Text(), text);
        // A successful import leaves no message.
        QVERIFY(f.LastMessage().isEmpty());
    }

    // An empty w.chosen makes both dialogs return nothing. Both still open, which is why two calls
    // are counted, but neither box changes and no message appears.
    void cancelChangesNothing() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        ui.sourceBox->SetText(QStringLiteral("源"));
        ui.resultBox->SetText(QStringLiteral("Yuán"));
        w.chosen.clear();
        QVERIFY(Choose(f, ui.sourceBox, ui.importTextAction));
        QVERIFY(Choose(f, ui.resultBox, ui.exportTextAction));
        QCOMPARE(w.dialogCalls.size(), 2);
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("源"));
        QCOMPARE(ui.resultBox->Text(), QStringLiteral("Yuán"));
        QVERIFY(f.LastMessage().isEmpty());
    }

    // Each refusal leaves the source box as it was and tells the user why.
    void refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        // The explicit length is needed because the literal contains zero bytes, and QByteArray
        // built from a plain char pointer stops at the first one. The same holds for the NUL,
        // UTF-16 and surrogate rows.
        QTest::newRow("binary (PNG)")
            << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20) << "二进制";
        QTest::newRow("NUL in text") << QByteArray("abc\0def", 7) << "二进制";
        QTest::newRow("UTF-16 without BOM") << QByteArray("a\0b\0-N", 6) << "BOM";
        // No zero byte appears here, so the plain constructor keeps all five bytes.
        QTest::newRow("control characters") << QByteArray("ab\x01\x02\x03") << "二进制";
        QTest::newRow("Latin-1") << QByteArray("caf\xE9 au lait") << "编码";
        QTest::newRow("GB18030 user-defined area") << QByteArray("\xAA\xA1\xAA\xA2") << "编码";
        QTest::newRow("odd-length UTF-16") << QByteArray("\xFF\xFE\x2D\x4E\x2D") << "编码";
        QTest::newRow("UTF-16 lone surrogate")
            << QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6) << "编码";
    }
    void refused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("in.txt"));
        QVERIFY(WriteFile(w.chosen, bytes));
        ui.sourceBox->SetText(QStringLiteral("keep"));
        QVERIFY(Choose(f, ui.sourceBox, ui.importTextAction));
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("keep"));
        // The reason must appear in the message, and the failure output prints the whole message.
        QVERIFY2(f.LastMessage().contains(why), qPrintable(f.LastMessage()));
        // The message names the file with the platform's own separators.
        QVERIFY(f.LastMessage().contains(QDir::toNativeSeparators(w.chosen)));
        // Every refusal also states that the source box was not changed.
        QVERIFY(f.LastMessage().contains(QStringLiteral("待转换内容没有改动")));
    }

    void unreadableOrMissing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        // 16,777,334 is 118 bytes over the limit of 16,777,216, which is 16 × 1024 × 1024. The
        // message groups the digits with commas.
        QTest::newRow("too large")
            << "large"
            << "文件太大：16,777,334 字节，最多能导入 16,777,216 字节（16 MB）";
        QTest::newRow("no permission") << "unreadable"
                                       << "无法读取";
        // For the missing case nothing is created, so the chosen path does not exist in the empty
        // temporary folder.
        QTest::newRow("missing") << "missing"
                                 << "不存在";
        QTest::newRow("folder") << "folder"
                                << "文件夹";
    }
    void unreadableOrMissing() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("in.txt"));
        if (kind == "large") {
            // resize() sets the file's length without writing the bytes, and the import must
            // refuse it on size alone.
            QFile file(w.chosen);  // sparse: quick to make, never read
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(16'777'334));
        } else if (kind == "unreadable") {
            QVERIFY(WriteFile(w.chosen, "text"));
            // Leaves only the owner's write permission, so opening for reading should fail.
            QVERIFY(QFile::setPermissions(w.chosen, QFile::WriteOwner));
        } else if (kind == "folder") {
            // A folder takes the chosen name, so the path exists but is not a file.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in.txt")));
        }
        ui.sourceBox->SetText(QStringLiteral("keep"));
        {
            PermissionsApply permissions;
            // If this process can still open the file, the permission case cannot be exercised, so
            // it is skipped.
            if (kind == "unreadable" && QFile(w.chosen).open(QIODevice::ReadOnly)) {
                QSKIP("file permissions do not apply to this process");
            }
            QVERIFY(Choose(f, ui.sourceBox, ui.importTextAction));
        }
        // Whatever the failure, the box keeps its text and the message gives the reason.
        QCOMPARE(ui.sourceBox->Text(), QStringLiteral("keep"));
        QVERIFY2(f.LastMessage().contains(why), qPrintable(f.LastMessage()));
        QVERIFY(f.LastMessage().contains(QStringLiteral("待转换内容没有改动")));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ImportTest)
#include "tst_import.moc"
