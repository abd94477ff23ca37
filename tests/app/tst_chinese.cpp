// Qt's own texts in Chinese (message boxes, the file dialogs and their prompts), system
// reasons in Chinese, and the file dialogs' side effects: no settings file, no file read to
// tell its type.
#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "MenuTestSupport.h"
#include "app/Chinese.h"
#include "app/FileDialog.h"
#include "app/TextFile.h"

using namespace menutest;

namespace {

using quillet::FileDialogMode;

// A dialog as the import and export commands ask for it.
quillet::FileDialogRequest Request(FileDialogMode mode, const QString& title,
                                   const QString& initialName, const QString& folder) {
    return {.mode = mode,
            .title = title,
            .initialName = initialName,
            .nameFilters = {QStringLiteral("文本文件(*.txt)")},
            .initialFolder = folder,
            .defaultSuffix = QStringLiteral("txt")};
}

// Latin letters left in a text once accelerators ("(&Y)") and the given names are removed.
QString EnglishIn(QString text, const QStringList& names = {}) {
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    for (const QString& name : names) text.remove(name);
    text.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
    return text;
}

QStringList ButtonTexts(const QWidget* widget) {
    QStringList texts;
    for (const QAbstractButton* b : widget->findChildren<QAbstractButton*>()) {
        if (!b->text().isEmpty()) texts << b->text();
    }
    return texts;
}

}  // namespace

class ChineseTest : public QObject {
    Q_OBJECT
  public:
    explicit ChineseTest(QString configFolder) : configFolder_(std::move(configFolder)) {}

  private:
    QString configFolder_;

  private slots:
    void messageAndDialogTexts() {
        Window w;  // the window loads the translations
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillet"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        for (const QString& text : ButtonTexts(&box))
            QVERIFY2(EnglishIn(text).isEmpty(), qPrintable(text));

        for (const FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::Save}) {
            QFileDialog dialog(w.form.get());
            quillet::PrepareFileDialog(
                dialog, Request(mode, QStringLiteral("导入Txt"), QString(), QDir::tempPath()));
            QStringList texts = ButtonTexts(&dialog);
            for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
            QVERIFY(texts.size() >= 5);
            for (const QString& text : texts) QVERIFY2(EnglishIn(text).isEmpty(), qPrintable(text));
        }
    }

    // The file dialog's own prompts: replacing an existing file, and a name that does not
    // exist in the open dialog.
    void dialogPrompts_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("name");
        QTest::newRow("replace existing file") << true << QStringLiteral("转换成果.txt");
        QTest::newRow("file not found") << false << QStringLiteral("missing.txt");
    }
    void dialogPrompts() {
        QFETCH(bool, save);
        const FileDialogMode mode = save ? FileDialogMode::Save : FileDialogMode::Open;
        QFETCH(QString, name);
        Window w;
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("转换成果.txt")), "x"));
        QFileDialog dialog(w.form.get());
        quillet::PrepareFileDialog(dialog,
                                   Request(mode, QStringLiteral("导出Txt"), name, dir.path()));
        QString prompt;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            prompt = box->text();
            buttons = ButtonTexts(box);
            box->reject();
        });
        QMetaObject::invokeMethod(&dialog, "accept");
        QVERIFY(!prompt.isEmpty());
        QVERIFY(prompt.contains(name));
        QVERIFY2(EnglishIn(prompt, {name}).isEmpty(), qPrintable(prompt));
        QVERIFY(!buttons.isEmpty());
        for (const QString& text : buttons) QVERIFY2(EnglishIn(text).isEmpty(), qPrintable(text));
    }

    void systemReasons_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("no permission") << EACCES << QStringLiteral("没有权限");
        QTest::newRow("not permitted") << EPERM << QStringLiteral("没有权限");
        QTest::newRow("no such file") << ENOENT << QStringLiteral("不存在");
        QTest::newRow("is a folder") << EISDIR << QStringLiteral("文件夹");
        QTest::newRow("disk full") << ENOSPC << QStringLiteral("磁盘已满");
        QTest::newRow("read-only file system") << EROFS << QStringLiteral("只读");
        QTest::newRow("file too large") << EFBIG << QStringLiteral("文件太大");
    }
    void systemReasons() {
        QFETCH(int, code);
        QFETCH(QString, chinese);
        Window w;
        const QString system = QString::fromLocal8Bit(std::strerror(code));
        const QString explained = quillet::ExplainFileError(system);
        QVERIFY2(explained.contains(chinese), qPrintable(explained));
        QVERIFY2(explained.endsWith(QStringLiteral("（%1）").arg(system)), qPrintable(explained));
        // A reason Qt words and translates itself comes back with its English words.
        QTemporaryDir dir;
        const std::optional<QString> missing = quillet::WriteTextFile(
            dir.filePath(QStringLiteral("no/such/转换成果.txt")), QStringLiteral("x"));
        QVERIFY(missing);
        QVERIFY2(missing->startsWith(QStringLiteral("文件或文件夹不存在（")), qPrintable(*missing));
        // Other reasons are left as they are.
        QCOMPARE(quillet::ExplainFileError(QStringLiteral("内存不足。")),
                 QStringLiteral("内存不足。"));
    }

    // Opening, using and closing the file dialogs leaves the configuration folder empty.
    void noSettingsFile() {
        Window w;
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("a.txt")), "a"));
        for (const FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::Save}) {
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    dialog->selectFile(QStringLiteral("a.txt"));
                    dialog->setOption(QFileDialog::DontConfirmOverwrite);
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            });
            const QString chosen = quillet::ShowFileDialog(
                w.form.get(), Request(mode, QStringLiteral("t"), QString(), dir.path()));
            QCOMPARE(chosen, dir.filePath(QStringLiteral("a.txt")));
        }
        const QStringList written =
            QDir(configFolder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(written.isEmpty(), qPrintable(written.join(' ')));
    }

    // The dialog tells a file's type from its name: a PNG named without an extension is not
    // opened to find out what it is.
    void dialogReadsNoContents() {
        Window w;
        QTemporaryDir dir;
        QVERIFY(
            WriteFile(dir.filePath(QStringLiteral("picture")),
                      QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02", 26)));
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("notes.txt")), "x"));
        QFileDialog dialog(w.form.get());
        quillet::PrepareFileDialog(dialog, Request(FileDialogMode::Open, QStringLiteral("导入Txt"),
                                                   QString(), dir.path()));
        auto* model = dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
        QVERIFY(model);
        const QModelIndex picture = model->index(dir.filePath(QStringLiteral("picture")));
        QTRY_VERIFY(picture.isValid() && !model->type(picture).isEmpty());
        QVERIFY2(!model->type(picture).contains(QStringLiteral("PNG"), Qt::CaseInsensitive),
                 qPrintable(model->type(picture)));

        // Size and date as the dialog shows them, in Chinese too.
        const QAbstractProxyModel* shown = dialog.proxyModel();
        QVERIFY(shown);
        for (int column : {1, 3}) {
            const QString text =
                shown->mapFromSource(picture.siblingAtColumn(column)).data().toString();
            QVERIFY2(!text.isEmpty() && EnglishIn(text).isEmpty(), qPrintable(text));
        }
    }
};

int main(int argc, char* argv[]) {
    // Set before anything reads it: where Qt would keep settings.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    ChineseTest test(config.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chinese.moc"
