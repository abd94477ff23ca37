// The result box's annotated outputs: 导出网页 writes the web page of the last conversion,
// 打印… prints it with the pinyin above each hanzi. The printout goes to a PDF file instead
// of the print dialog, and poppler's pdftotext and pdftoppm read it back.
#include <signal.h>
#include <sys/resource.h>

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MenuTestSupport.h"
#include "app/PrintPreview.h"
#include "app/RubyPrinter.h"
#include "engine/AnnotatedStream.h"
#include "export/RubyHtml.h"

using namespace menutest;
using quillet::ConversionOptions;

namespace {

const QString kPoem = QStringLiteral("床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n");
// Quotes, Latin text and digits, characters that HTML escapes, and a blank line.
const QString kProse = QStringLiteral(
    "他说：“我们明天去 Beijing 吧！”\r\n\r\n"
    "第3课 <b>&\"AT&T\"</b> 一共 25 个生字。");

using Runs = std::vector<std::pair<QString, QString>>;  // hanzi or other text, syllable

Runs ConvertToRuns(const quillet::MarkingPasses& passes, const ConversionOptions& options,
                   const QString& source) {
    Runs runs;
    quillet::AnnotatedStream stream(
        passes, options, [&runs](std::span<const quillet::AnnotatedRun> pieces) {
            for (const auto& run : pieces) {
                runs.emplace_back(QString::fromStdU16String(std::u16string(run.text)),
                                  QString::fromStdU16String(std::u16string(run.pinyin)));
            }
        });
    stream.Feed(source.toStdU16String());
    stream.Finish();
    return runs;
}

QByteArray WriterPage(const quillet::MarkingPasses& passes, const ConversionOptions& options,
                      const QString& source, const QString& title) {
    std::string page;
    quillet::RubyHtmlWriter writer([&page](std::string_view utf8) { page += utf8; },
                                   title.toStdU16String());
    quillet::AnnotatedStream stream(
        passes, options,
        [&writer](std::span<const quillet::AnnotatedRun> runs) { writer.Put(runs); });
    stream.Feed(source.toStdU16String());
    stream.Finish();
    writer.Finish();
    return QByteArray::fromStdString(page);
}

// Converts `source` in the window with the tone and letter-case list items given.
bool ConvertInWindow(MainWindow& f, const QString& source, int tone = 0, int letterCase = 0) {
    const WindowControls ui(f);
    ui.toneList->setCurrentIndex(tone);
    ui.caseList->setCurrentIndex(letterCase);
    ui.sourceBox->SetText(source);
    QSignalSpy ended(&f, &MainWindow::ConversionEnded);
    ui.convertButton->click();
    return ended.wait(60000) && f.LastMessage().isEmpty();
}

// Runs a poppler tool; null when it is not installed.
std::optional<QByteArray> RunTool(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// The text pdftotext read. Qt's PDF writer maps some hanzi glyphs of the CJK fonts back to
// their compatibility twins (月 to the radical ⽉), which NFKC undoes.
QString PdfText(const QByteArray& utf8) {
    return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_KC);
}

// A word of `pdftotext -bbox`: its text and box in points.
struct PdfWord {
    QString text;
    QRectF box;
    int page;
};

std::vector<PdfWord> ParseBoxes(const QByteArray& html) {
    std::vector<PdfWord> words;
    static const QRegularExpression word(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    const QString text = PdfText(html);
    static const QRegularExpression pageTag(QStringLiteral("<page "));
    for (const QString& pageText : text.split(pageTag)) {
        for (const QRegularExpressionMatch& m : word.globalMatch(pageText)) {
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            words.push_back({m.captured(5), QRectF(topLeft, bottomRight), page});
        }
        ++page;
    }
    return words;
}

// Files larger than this cannot be written while alive (the write fails like a full disk).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

// A window whose print command paints into `pdf` instead of opening the print preview.
struct PrintingWindow {
    QString pdf;
    int prints = 0;
    Window w;
    PrintingWindow() : w(Environment(this)) {}

    static MainWindow::Environment Environment(PrintingWindow* self) {
        MainWindow::Environment environment;
        environment.print = [self](QWidget*, const quillet::RubyDocument& document,
                                   const std::shared_ptr<quillet::FolderMemory>&) {
            ++self->prints;
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(self->pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
            return quillet::PrintRuby(printer, *document.passes, document.options,
                                      *document.source);
        };
        return environment;
    }
};

#define REQUIRE_TOOL(output, program)                                                  \
    do {                                                                               \
        if (!(output)) {                                                               \
            if (qEnvironmentVariableIsEmpty("CI")) QSKIP(program " is not installed"); \
            QFAIL(program " is not installed (tools/install-deps.sh installs it)");    \
        }                                                                              \
    } while (0)

// Opens the print preview from the result box's menu; null when it did not open.
quillet::PrintPreviewDialog* OpenPreview(MainWindow& f) {
    if (!Choose(f, WindowControls(f).resultBox, Control<QAction>(f, "printAction"))) return nullptr;
    return f.findChild<quillet::PrintPreviewDialog*>();
}

// Makes the preview print into `pdf` (pages `from` to `to`, all when 0) instead of asking.
void PrintInto(quillet::PrintPreviewDialog& preview, const QString& pdf, int from = 0, int to = 0,
               QString* proposed = nullptr) {
    preview.SetChoosePrinter([=](QWidget*, QPrinter& printer, int, bool) {
        if (proposed) *proposed = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFromTo(from, to);
        return true;
    });
}

}  // namespace

class PrintoutTest : public QObject {
    Q_OBJECT
  private slots:
    // Before the first conversion there is nothing to export or print: a message says what
    // to do, and no dialog opens.
    void needAConversionFirst() {
        PrintingWindow p;
        MainWindow& f = *p.w.form;
        const WindowControls ui(f);
        ui.resultBox->SetText(QStringLiteral("Zhōng"));
        const std::pair<QAction*, QString> items[] = {
            {Control<QAction>(f, "exportWebPageAction"), QStringLiteral("导出网页")},
            {Control<QAction>(f, "printAction"), QStringLiteral("打印")}};
        for (const auto& [item, action] : items) {
            QVERIFY(Choose(f, ui.resultBox, item));
            QVERIFY2(f.LastMessage().startsWith(QStringLiteral("还没有转换过")),
                     qPrintable(f.LastMessage()));
            QVERIFY(f.LastMessage().contains(action));
            CloseMessages(f);
        }
        QVERIFY(p.w.dialogCalls.isEmpty());
        QCOMPARE(p.prints, 0);
    }

    // The page is the writer's page of the last conversion's source and options, not of
    // what the boxes and lists show later; an earlier file of that name is replaced.
    void exportWritesTheLastConversion_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("tone");
        QTest::addColumn<int>("letterCase");
        QTest::newRow("poem, marked, capital") << kPoem << 0 << 0;
        QTest::newRow("prose, plain, lower") << kProse << 1 << 2;
    }
    void exportWritesTheLastConversion() {
        QFETCH(QString, source);
        QFETCH(int, tone);
        QFETCH(int, letterCase);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QVERIFY(ConvertInWindow(f, source, tone, letterCase));
        const ConversionOptions options{
            .ToneStyle = tone == 0 ? quillet::Tone::Marked : quillet::Tone::Plain,
            .LetterCase = letterCase == 0 ? quillet::Casing::Capital : quillet::Casing::Lower};
        ui.sourceBox->SetText(QStringLiteral("别的"));
        ui.toneList->setCurrentIndex(1 - tone);
        ui.caseList->setCurrentIndex(1);

        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("转换成果.html"));
        QVERIFY(WriteFile(w.chosen, QByteArray(5000, 'x')));
        QVERIFY(Choose(f, ui.resultBox, Control<QAction>(f, "exportWebPageAction")));
        QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));
        QCOMPARE(w.dialogCalls.size(), 1);
        const quillet::FileDialogRequest& call = w.dialogCalls[0].request;
        QVERIFY(call.mode == quillet::FileDialogMode::Save);
        QCOMPARE(call.title, QStringLiteral("导出网页"));
        QCOMPARE(call.defaultSuffix, QStringLiteral("html"));
        QCOMPARE(call.nameFilters, (QStringList{QStringLiteral("网页文件(*.html *.htm)"),
                                                QStringLiteral("所有文件 (*)")}));

        const QByteArray page = ReadFile(w.chosen);
        QCOMPARE(page, WriterPage(*f.Passes(), options, source, QStringLiteral("转换成果")));
        QVERIFY(page.contains("<ruby>"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"转换成果.html"});
    }

    // A write that fails leaves the earlier file whole and no stray temporary file, and says
    // so in the words of the text export.
    void exportFailureKeepsEarlierFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("disk full") << "full";
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("name of a folder") << "folder";
    }
    void exportFailureKeepsEarlierFile() {
        QFETCH(QString, kind);
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QVERIFY(ConvertInWindow(f, kPoem.repeated(50)));
        QTemporaryDir dir;
        const QString earlier = dir.filePath(QStringLiteral("转换成果.html"));
        QVERIFY(WriteFile(earlier, "earlier"));
        w.chosen = kind == "missing"  ? dir.filePath(QStringLiteral("no/such/转换成果.html"))
                   : kind == "folder" ? dir.path()
                                      : earlier;
        {
            std::optional<FileSizeLimit> limit;
            if (kind == "full") limit.emplace(4096);
            QVERIFY(Choose(f, ui.resultBox, Control<QAction>(f, "exportWebPageAction")));
        }
        QCOMPARE(ReadFile(earlier), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"转换成果.html"});
        QVERIFY2(f.LastMessage().contains(QStringLiteral("无法导出")), qPrintable(f.LastMessage()));
        QVERIFY(f.LastMessage().contains(QDir::toNativeSeparators(w.chosen)));
    }

    // Each syllable is printed above its hanzi and centred over it; page 1 renders.
    void printsPinyinAboveEachHanzi_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("poem") << kPoem;
        QTest::newRow("prose") << kProse;
    }
    void printsPinyinAboveEachHanzi() {
        QFETCH(QString, source);
        PrintingWindow p;
        MainWindow& f = *p.w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        p.pdf = dir.filePath(QStringLiteral("printout.pdf"));
        QVERIFY(ConvertInWindow(f, source));
        QVERIFY(Choose(f, ui.resultBox, Control<QAction>(f, "printAction")));
        QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));
        QCOMPARE(p.prints, 1);

        const std::optional<QByteArray> boxes = RunTool("pdftotext", {"-bbox", p.pdf, "-"});
        REQUIRE_TOOL(boxes, "pdftotext");
        const std::vector<PdfWord> words = ParseBoxes(*boxes);
        // The words in order: the pinyin line comes before its hanzi line, and pdftotext may
        // join neighbouring hanzi or pieces of other text into one word.
        std::size_t next = 0;
        const Runs runs = ConvertToRuns(*f.Passes(), ConversionOptions{}, source);
        int hanzi = 0;
        for (const auto& [text, syllable] : runs) {
            if (syllable.isEmpty()) continue;
            ++hanzi;
            const auto isSyllable = [&](const PdfWord& w) { return w.text == syllable; };
            const auto at = std::find_if(words.begin() + next, words.end(), isSyllable);
            QVERIFY2(at != words.end(), qPrintable(syllable));
            next = at - words.begin() + 1;
            // The hanzi below: the word under the syllable's centre that holds it. The boxes
            // are the fonts' (with the room they leave above and below the glyphs), so they
            // may overlap a little; each one's middle is clear of the other.
            const QRectF above = at->box;
            const auto below = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
                return w.page == at->page && w.text.contains(text) &&
                       w.box.left() <= above.center().x() && w.box.right() >= above.center().x() &&
                       above.center().y() < w.box.top() && w.box.center().y() > above.bottom() &&
                       w.box.top() < above.bottom() + 10;
            });
            QVERIFY2(below != words.end(), qPrintable(text + QLatin1Char(' ') + syllable));
            if (below->text == text) {
                QVERIFY2(qAbs(below->box.center().x() - above.center().x()) < 1,
                         qPrintable(syllable));
            }
        }
        QVERIFY(hanzi >= 10);

        // The other text is printed too.
        const std::optional<QByteArray> plain = RunTool("pdftotext", {p.pdf, "-"});
        QVERIFY(plain);
        const QString printed = PdfText(*plain);
        for (const auto& [text, syllable] : runs) {
            for (const QString& piece :
                 text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                QVERIFY2(printed.contains(piece.normalized(QString::NormalizationForm_KC)),
                         qPrintable(piece));
            }
        }

        const QString png = dir.filePath(QStringLiteral("page"));
        QVERIFY(RunTool("pdftoppm", {"-f", "1", "-l", "1", "-r", "50", "-png", p.pdf, png}));
        const QImage page(png + QStringLiteral("-1.png"));
        QVERIFY(!page.isNull());
        QVERIFY(page.height() > page.width());  // A4 upright
        // Ink in the top part of the page, none near the bottom edge (the margin).
        const auto inkRows = [&page](int from, int to) {
            int rows = 0;
            for (int y = from; y < to; ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    if (qGray(page.pixel(x, y)) < 128) {
                        ++rows;
                        break;
                    }
                }
            }
            return rows;
        };
        QVERIFY(inkRows(0, page.height() / 4) > 10);
        QCOMPARE(inkRows(page.height() - page.height() / 15, page.height()), 0);
    }

    // A long text goes on over pages: long source lines wrap, no character is lost at a
    // wrap or a page break, and the lines keep their order.
    void longTextPaginates() {
        PrintingWindow p;
        MainWindow& f = *p.w.form;
        const WindowControls ui(f);
        QTemporaryDir dir;
        p.pdf = dir.filePath(QStringLiteral("printout.pdf"));
        QString source;
        for (int i = 1; i <= 60; ++i) {
            source += QStringLiteral("第 %1 行 床前明月光，疑是地上霜。\r\n").arg(i);
        }
        source += QStringLiteral("举头望明月低头思故乡").repeated(80) + QStringLiteral("\r\n");
        source +=
            QStringLiteral("末 %1 尾").arg(QStringLiteral("SUPERCALIFRAGILISTIC").repeated(12));
        QVERIFY(ConvertInWindow(f, source, 0, 2));  // lower-case pinyin
        QVERIFY(Choose(f, ui.resultBox, Control<QAction>(f, "printAction")));
        QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));

        const std::optional<QByteArray> plain = RunTool("pdftotext", {p.pdf, "-"});
        REQUIRE_TOOL(plain, "pdftotext");
        const QString printed = PdfText(*plain);
        QVERIFY2(printed.count(QLatin1Char('\f')) >= 3, qPrintable(printed.left(200)));
        qsizetype at = 0;
        for (int i = 1; i <= 60; ++i) {
            at = printed.indexOf(QRegularExpression(QStringLiteral("第\\s*%1\\s*行").arg(i)), at);
            QVERIFY2(at >= 0, qPrintable(QString::number(i)));
        }
        // Every hanzi of the source is printed once.
        const auto hanziCount = [](const QString& text) {
            return std::count_if(text.begin(), text.end(), [](QChar c) {
                return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
            });
        };
        QCOMPARE(hanziCount(printed), hanziCount(source));
        // Nothing is printed in the 20 mm margins of the A4 pages (595 × 842 points).
        const std::optional<QByteArray> boxes = RunTool("pdftotext", {"-bbox", p.pdf, "-"});
        QVERIFY(boxes);
        const QRectF inside(56.7 - 0.5, 56.7 - 0.5, 595 - 2 * 56.7 + 1, 842 - 2 * 56.7 + 1);
        for (const PdfWord& word : ParseBoxes(*boxes)) {
            QVERIFY2(inside.contains(word.box), qPrintable(word.text));
        }
        // The word wider than a line is cut, not lost.
        QString letters = printed;
        letters.remove(QRegularExpression(QStringLiteral("[^A-Z]")));
        QCOMPARE(letters, QStringLiteral("SUPERCALIFRAGILISTIC").repeated(12));
    }

    // The preview shows the first page while the rest are laid out, and counts them; a range
    // printed from it is those pages of the printout, the same as printing them directly.
    void previewPrintsAChosenRange() {
        Window w;
        MainWindow& f = *w.form;
        QString source;
        for (int i = 1; i <= 400; ++i) source += QStringLiteral("第 %1 行 %2").arg(i).arg(kPoem);
        QVERIFY(ConvertInWindow(f, source));
        quillet::PrintPreviewDialog* preview = OpenPreview(f);
        QVERIFY(preview);
        QSignalSpy laidOut(preview, &quillet::PrintPreviewDialog::LayoutEnded);
        QVERIFY(laidOut.wait(60000));
        QCOMPARE(laidOut.at(0).at(0).toBool(), true);
        QCOMPARE(preview->CurrentPage(), 1);
        const int pages = preview->PageCount();
        QVERIFY2(pages >= 10, qPrintable(QString::number(pages)));

        QTemporaryDir dir;
        const QString part = dir.filePath(QStringLiteral("part.pdf"));
        PrintInto(*preview, part, 3, 5);
        QSignalSpy ended(preview, &quillet::PrintPreviewDialog::PrintEnded);
        preview->PrintDocument();
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.at(0).at(0).toBool(), true);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
        printer.setOutputFileName(whole);
        printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        QVERIFY(!quillet::PrintRuby(printer, *f.Passes(), ConversionOptions{},
                                    source.toStdU16String()));
        const std::optional<QByteArray> printed = RunTool("pdftotext", {part, "-"});
        REQUIRE_TOOL(printed, "pdftotext");
        const std::optional<QByteArray> expected =
            RunTool("pdftotext", {"-f", "3", "-l", "5", whole, "-"});
        QVERIFY(expected);
        QCOMPARE(PdfText(*printed), PdfText(*expected));
        QCOMPARE(PdfText(*printed).count(QLatin1Char('\f')), 3);
        QCOMPARE(PdfText(*RunTool("pdftotext", {whole, "-"})).count(QLatin1Char('\f')), pages);
    }

    // A print job ends at once, leaving no PDF file, when it is cancelled, when the preview is
    // closed and when the window is closed; the window and the preview stay usable as they
    // should.
    void printJobEndsAtOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "cancel";
        QTest::newRow("preview closed") << "preview";
        QTest::newRow("window closed") << "window";
    }
    void printJobEndsAtOnce() {
        QFETCH(QString, how);
        auto w = std::make_unique<Window>();
        MainWindow& f = *w->form;
        QVERIFY(ConvertInWindow(f, kPoem));
        // A long document, as the window would hand it on after a long conversion.
        const quillet::RubyDocument document{
            f.Passes(),
            ConversionOptions{},
            std::make_shared<const std::u16string>(kPoem.repeated(60000).toStdU16String()),
            nullptr,
            {},
            {}};
        auto* opened = new quillet::PrintPreviewDialog(document, nullptr, &f);
        QPointer<quillet::PrintPreviewDialog> preview(opened);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printout.pdf"));
        PrintInto(*preview, pdf);
        QSignalSpy progress(opened, &quillet::PrintPreviewDialog::PrintProgress);
        QSignalSpy ended(opened, &quillet::PrintPreviewDialog::PrintEnded);
        preview->PrintDocument();
        QVERIFY(preview->IsPrinting());
        QVERIFY(progress.wait(60000));
        QVERIFY(QFile::exists(pdf));
        if (how == "cancel") {
            QTest::mouseClick(Control<QPushButton>(*preview, "cancelButton"), Qt::LeftButton);
            QVERIFY(ended.wait(60000));
            QCOMPARE(ended.at(0).at(0).toBool(), false);        // not complete
            QCOMPARE(ended.at(0).at(1).toString(), QString());  // and no failure
            QVERIFY(!preview->IsPrinting());
            QVERIFY(Control<QPushButton>(*preview, "printButton")->isEnabled());
        } else if (how == "preview") {
            preview->close();
        } else {
            f.close();
        }
        // The preview goes with its jobs; its thread is done by the time it is deleted.
        if (how != "cancel") {
            QTRY_VERIFY(preview.isNull());
            QCOMPARE(f.isVisible(), how != "window");
        }
        QVERIFY(!QFile::exists(pdf));
        // The job stopped long before the end: a few pages were printed, not thousands.
        QVERIFY(progress.last().at(0).toInt() < 1000);
        w.reset();
    }

    // The print dialog proposes the PDF file in the folder the file dialogs last used, and a
    // PDF file chosen there sets the folder for the next file dialog.
    void printDialogSharesTheFolder() {
        Window w;
        MainWindow& f = *w.form;
        const WindowControls ui(f);
        QTemporaryDir first, second;
        w.chosen = first.filePath(QStringLiteral("转换成果.txt"));
        QVERIFY(ConvertInWindow(f, kPoem));
        QVERIFY(Choose(f, ui.resultBox, ui.exportTextAction));
        quillet::PrintPreviewDialog* preview = OpenPreview(f);
        QVERIFY(preview);
        QString proposed;
        const QString pdf = second.filePath(QStringLiteral("poem.pdf"));
        PrintInto(*preview, pdf, 0, 0, &proposed);
        QSignalSpy ended(preview, &quillet::PrintPreviewDialog::PrintEnded);
        preview->PrintDocument();
        QVERIFY(ended.wait(60000));
        QCOMPARE(proposed, first.filePath(QStringLiteral("转换成果.pdf")));
        QVERIFY(QFile::exists(pdf));
        preview->close();
        w.chosen.clear();
        QVERIFY(Choose(f, ui.resultBox, ui.exportTextAction));
        QCOMPARE(w.dialogCalls.last().request.initialFolder, second.path());
    }
};

QTEST_MAIN(PrintoutTest)
#include "tst_printout.moc"
