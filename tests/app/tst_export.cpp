// Export of the result box to a text file: the bytes written, and failed writes that keep the
// earlier file whole.
#include <signal.h>
#include <sys/resource.h>

#include <optional>

#include "MenuTestSupport.h"

using namespace menutest;

namespace {

// Files larger than this cannot be written while alive (the write fails like a full disk).
class FileSizeLimit {
  public:
    // Lowers the soft RLIMIT_FSIZE of the whole process to `bytes`, so any write that would grow a
    // file past it fails. SIGXFSZ is set to ignore first: by default going past the limit ends the
    // process with that signal, while ignored the write returns an error (EFBIG) that the window
    // must handle.
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        // The old limits are saved for the destructor; only rlim_cur is lowered, so the hard limit
        // stays and raising the soft limit back again is allowed.
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limits when the object dies; in failureKeepsEarlierFile the optional
    // holding it ends with the inner block, before the checks read or list files.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

}  // namespace

class ExportTest : public QObject {
    Q_OBJECT
  private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        // Tabs and CR LF pairs must come out byte for byte, since the expected file is the box
        // text encoded as UTF-8.
        QTest::newRow("pinyin with hanzi") << QStringLiteral("Zhōng\tGuó\t\r\n中\t国\t\r\n");
        QTest::newRow("sample") << kSample;
        // Empty text gives a file of zero bytes, with no byte order mark.
        QTest::newRow("empty") << QString();
    }
    void roundTrip() {
        QFETCH(QString, text);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("转换成果.txt"));
        // 5000 bytes of 'x' are longer than any row's export, so a write that did not truncate the
        // old file would leave trailing x's and fail the comparison.
        QVERIFY(WriteFile(w.chosen, QByteArray(5000, 'x')));  // replaced
        ui.resultBox->SetText(text);
        QVERIFY(Choose(f, ui.resultBox, ui.exportTextAction));
        QVERIFY(f.LastMessage().isEmpty());
        const QByteArray expected =
            text.isEmpty() ? QByteArray() : "\xEF\xBB\xBF" + text.toUtf8();  // CR LF as in the box
        QCOMPARE(ReadFile(w.chosen), expected);
        QCOMPARE(ui.resultBox->Text(), text);
        // Only the chosen file is left in the folder: no temporary or backup file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"转换成果.txt"});

        // Importing the exported file into the source box gives back the same text, byte order
        // mark dropped.
        QVERIFY(Choose(f, ui.sourceBox, ui.importTextAction));
        QCOMPARE(ui.sourceBox->Text(), text);
    }

    // A write that fails leaves the earlier file whole, no stray temporary file, the result
    // box as it was, and a message.
    void failureKeepsEarlierFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder not writable") << "readonly";
        QTest::newRow("disk full") << "full";
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("name of a folder") << "folder";
    }
    void failureKeepsEarlierFile() {
        QFETCH(QString, kind);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        const QString earlier = dir.filePath(QStringLiteral("转换成果.txt"));
        QVERIFY(WriteFile(earlier, "earlier"));
        // `kind` picks the target: a file inside folders that do not exist, the folder itself, or,
        // for "readonly" and "full", the earlier file that must survive.
        w.chosen = kind == "missing"  ? dir.filePath(QStringLiteral("no/such/转换成果.txt"))
                   : kind == "folder" ? dir.path()
                                      : earlier;
        // 20000 hanzi at three UTF-8 bytes each make 60000 bytes plus the three-byte mark, far
        // over the 4096-byte limit of the "full" row.
        const QString text = QString(20000, QChar(0x62FC));  // "拼" × 20000
        ui.resultBox->SetText(text);
        {
            PermissionsApply permissions;
            std::optional<FileSizeLimit> limit;
            if (kind == "readonly") {
                // Read and execute only, so no file can be created or replaced there; the probe
                // file shows whether this process ignores permission bits, as one running as root
                // does, and the row is skipped then.
                QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
                if (QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)) {
                    QFile::setPermissions(dir.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    QSKIP("file permissions do not apply to this process");
                }
            } else if (kind == "full") {
                limit.emplace(4096);
            }
            // The export runs inside the block so that the permissions and size limit are in
            // force; both are lifted when the block ends.
            QVERIFY(Choose(f, ui.resultBox, ui.exportTextAction));
        }
        // Write permission comes back before the checks so the folder can be listed and
        // QTemporaryDir can remove it afterwards.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(ReadFile(earlier), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"转换成果.txt"});
        QCOMPARE(ui.resultBox->Text(), text);
        QVERIFY2(f.LastMessage().contains(QStringLiteral("无法导出")), qPrintable(f.LastMessage()));
        // The message names the chosen path in the platform's native separators.
        QVERIFY(f.LastMessage().contains(QDir::toNativeSeparators(w.chosen)));
    }
};

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
