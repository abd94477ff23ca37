// 页面设置: the dialog (from the result box's menu and from the print preview), the settings
// file it writes and the window reads at start-up, and the web page and the printout made with
// the settings.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "MenuTestSupport.h"
#include "app/PageSettingsDialog.h"
#include "app/PrintPreview.h"
#include "app/RubyPrinter.h"

using namespace menutest;
using quillet::PageChoice;
using quillet::PageSettings;
using quillet::PageSettingsDialog;

namespace {

// A poem under its title: the title line is the source's first line.
const QString kPoem =
    QStringLiteral("静夜思\r\n\r\n床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n");

// A window whose page settings file is in `data`.
struct PageWindow {
    QString path;
    std::unique_ptr<Window> w;
    explicit PageWindow(const QTemporaryDir& data)
        : path(data.filePath(QStringLiteral("page-settings.ini"))) {
        MainWindow::Environment environment;
        environment.pageSettingsPath = [p = path] { return p; };
        w = std::make_unique<Window>(std::move(environment));
    }
    MainWindow& form() { return *w->form; }
};

bool ConvertInWindow(MainWindow& f, const QString& source) {
    const WindowControls ui(f);
    ui.toneList->setCurrentIndex(0);  // marked tones
    ui.caseList->setCurrentIndex(2);  // lower case
    ui.sourceBox->SetText(source);
    QSignalSpy ended(&f, &MainWindow::ConversionEnded);
    ui.convertButton->click();
    return ended.wait(60000) && f.LastMessage().isEmpty();
}

// Opens 页面设置… from the result box's menu; the dialog, or null.
PageSettingsDialog* OpenDialog(MainWindow& f) {
    if (!Choose(f, WindowControls(f).resultBox, Control<QAction>(f, "pageSettingsAction")))
        return nullptr;
    return f.findChild<PageSettingsDialog*>(QStringLiteral("pageSettingsDialog"));
}

template <class T>
T* In(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(QLatin1String(name));
}

// Sets the dialog's controls to `choice`.
void Fill(PageSettingsDialog* d, const PageChoice& choice) {
    const PageSettings& s = choice.settings;
    In<QSpinBox>(d, "hanziSize")->setValue(s.hanziSize);
    In<QSpinBox>(d, "pinyinSize")->setValue(s.pinyinSize);
    auto* font = In<QComboBox>(d, "hanziFont");
    font->setCurrentIndex(font->findData(QString::fromStdString(s.hanziFont)));
    In<QSpinBox>(d, "lineSpacing")->setValue(s.lineSpacing);
    In<QLineEdit>(d, "titleLine")->setText(QString::fromStdU16String(s.titleLine));
    In<QCheckBox>(d, "titleFromFirstLine")->setChecked(choice.titleFromFirstLine);
    In<QCheckBox>(d, "centred")->setChecked(s.centred);
    In<QCheckBox>(d, "evenColumns")->setChecked(s.evenColumns);
    In<QCheckBox>(d, "toneColours")->setChecked(s.toneColours);
}

void Accept(QDialog* d) {
    In<QDialogButtonBox>(d, "dialogButtons")->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Settings that differ from the defaults in every field; the font is a 楷体 face where one is
// installed.
PageChoice Teacher() {
    PageChoice choice;
    PageSettings& s = choice.settings;
    s.hanziSize = 32;
    s.pinyinSize = 18;
    const QStringList families = PageSettingsDialog::HanziFamilies();
    if (!families.isEmpty()) s.hanziFont = families.front().toStdString();
    s.lineSpacing = 300;
    s.titleLine = u"静夜思";
    s.centred = true;
    s.evenColumns = true;
    s.toneColours = true;
    return choice;
}

struct Line {
    int page;
    qreal y;
    std::vector<quillet::RubyAtom> atoms;
};

// The lines of the printout of `source` (converted with marked tones) on a page 9000 × 12000
// layout units (7.5 × 10 inch).
std::vector<Line> LayOut(const quillet::MarkingPasses& passes, const QString& source,
                         const PageChoice& page, const quillet::RubyFonts& fonts) {
    quillet::RubyDocument document{
        &passes, {},   std::make_shared<const std::u16string>(source.toStdU16String()),
        nullptr, page, {}};
    std::vector<Line> lines;
    const auto problem =
        quillet::LayOutRuby(document, fonts, QSizeF(9000, 12000),
                            [&lines](int number, qreal y, std::span<const quillet::RubyAtom> line) {
                                lines.push_back({number, y, {line.begin(), line.end()}});
                            });
    if (problem) qWarning("%s", qPrintable(*problem));
    return lines;
}

// A paint device that keeps each piece of text painted on it with the pen's colour.
class TextRecorder : public QPaintDevice {
  public:
    struct Piece {
        QString text;
        QColor colour;
    };
    std::vector<Piece> pieces;

    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
            case PdmHeight:
                return 10000;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return quillet::RubyFonts::kDotsPerInch;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(metric);
        }
    }

  private:
    class Engine : public QPaintEngine {
      public:
        explicit Engine(TextRecorder& device) : device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            device_.pieces.push_back({item.text(), painter()->pen().color()});
        }
        Type type() const override { return User; }

      private:
        TextRecorder& device_;
    };
    mutable Engine engine_{*this};
};

}  // namespace

class PageSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    // The dialog opens with what the window has; OK with no change writes no file; a change is
    // written and read back by the next window, whose dialog shows it.
    void settingsSurviveARestart() {
        QTemporaryDir data;
        const PageChoice teacher = Teacher();
        {
            PageWindow p(data);
            MainWindow& f = p.form();
            QCOMPARE(f.Page(), PageChoice{});
            PageSettingsDialog* dialog = OpenDialog(f);
            QVERIFY(dialog);
            QCOMPARE(dialog->Choice(), PageChoice{});
            Accept(dialog);
            QVERIFY2(!QFile::exists(p.path), "written with no change");

            dialog = OpenDialog(f);
            QVERIFY(dialog);
            Fill(dialog, teacher);
            In<QDialogButtonBox>(dialog, "dialogButtons")
                ->button(QDialogButtonBox::Cancel)
                ->click();
            QVERIFY(!QFile::exists(p.path));
            QCOMPARE(f.Page(), PageChoice{});

            dialog = OpenDialog(f);
            Fill(dialog, teacher);
            QCOMPARE(dialog->Choice(), teacher);
            Accept(dialog);
            QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));
            QVERIFY(QFile::exists(p.path));
            QCOMPARE(f.Page(), teacher);
        }
        PageWindow again(data);
        QCOMPARE(again.form().Page(), teacher);
        PageSettingsDialog* dialog = OpenDialog(again.form());
        QVERIFY(dialog);
        QCOMPARE(dialog->Choice(), teacher);
        // The title line taken from the source disables the typed one, which is kept.
        In<QCheckBox>(dialog, "titleFromFirstLine")->setChecked(true);
        QVERIFY(!In<QLineEdit>(dialog, "titleLine")->isEnabled());
        PageChoice fromSource = teacher;
        fromSource.titleFromFirstLine = true;
        QCOMPARE(dialog->Choice(), fromSource);
        Accept(dialog);
        QCOMPARE(quillet::PageSettingsFile(again.path).Read(), fromSource);
    }

    // Values out of range or of the wrong kind read as the defaults; the others are kept.
    void badValuesReadAsDefaults() {
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("page-settings.ini"));
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue(QStringLiteral("page/hanziSize"), 5000);
            file.setValue(QStringLiteral("page/pinyinSize"), QStringLiteral("big"));
            file.setValue(QStringLiteral("page/lineSpacing"), 50);
            file.setValue(QStringLiteral("page/centred"), true);
            file.setValue(QStringLiteral("page/titleLine"), QStringLiteral("第一课"));
        }
        PageChoice expected;
        expected.settings.centred = true;
        expected.settings.titleLine = u"第一课";
        QCOMPARE(quillet::PageSettingsFile(path).Read(), expected);
    }

    // A settings file that cannot be written is reported; the window uses the settings anyway.
    void unwritableFileIsReported() {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("page-settings.ini")));  // a folder
        PageWindow p(data);
        PageSettingsDialog* dialog = OpenDialog(p.form());
        QVERIFY(dialog);
        In<QCheckBox>(dialog, "centred")->setChecked(true);
        Accept(dialog);
        QVERIFY2(p.form().LastMessage().contains(QStringLiteral("没能保存")),
                 qPrintable(p.form().LastMessage()));
        QVERIFY(p.form().Page().settings.centred);
    }

    // 导出网页 writes the page with the settings: the source's first line as its title (and
    // not again in the text), the sizes, even columns and the syllables' tone classes.
    void exportedPageCarriesTheSettings() {
        QTemporaryDir data;
        PageWindow p(data);
        MainWindow& f = p.form();
        QVERIFY(ConvertInWindow(f, kPoem));
        PageChoice choice = Teacher();
        choice.settings.titleLine.clear();
        choice.titleFromFirstLine = true;
        PageSettingsDialog* dialog = OpenDialog(f);
        QVERIFY(dialog);
        Fill(dialog, choice);
        Accept(dialog);

        p.w->chosen = data.filePath(QStringLiteral("课文.html"));
        QVERIFY(Choose(f, WindowControls(f).resultBox, Control<QAction>(f, "exportWebPageAction")));
        QVERIFY2(f.LastMessage().isEmpty(), qPrintable(f.LastMessage()));
        QFile file(p.w->chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        for (const char* part :
             {"<title>静夜思</title>", "<h1>静夜思</h1>", "font-size: 32px",
              "<span class=\"c\"><ruby>床<rt class=\"t2\">chuáng</rt></ruby></span>",
              "<ruby>光<rt class=\"t1\">guāng</rt>", "<ruby>月<rt class=\"t4\">yuè</rt>",
              "text-align: center", "class=\"legend\""}) {
            QVERIFY2(page.contains(QString::fromUtf8(part)), part);
        }
        QVERIFY2(!page.contains(QStringLiteral("<ruby>静")), "the title line is in the text too");
        QVERIFY(page.contains(QString::fromStdString(choice.settings.hanziFont)));
    }

    // The printout's fonts come from the settings (a pixel is 0.75 pt), and the lines are
    // set the settings' line spacing apart.
    void printSizesFollowTheSettings_data() {
        QTest::addColumn<int>("hanzi");
        QTest::addColumn<int>("pinyin");
        QTest::addColumn<int>("spacing");
        QTest::newRow("defaults") << 24 << 14 << 240;
        QTest::newRow("large, wide apart") << 40 << 20 << 300;
        QTest::newRow("small pinyin, tight") << 20 << 8 << 200;
    }
    void printSizesFollowTheSettings() {
        QFETCH(int, hanzi);
        QFETCH(int, pinyin);
        QFETCH(int, spacing);
        Window w;
        PageChoice choice;
        choice.settings.hanziSize = hanzi;
        choice.settings.pinyinSize = pinyin;
        choice.settings.lineSpacing = spacing;
        choice.settings.hanziFont = "AR PL UKai CN";
        const quillet::RubyFonts fonts(choice.settings);
        QCOMPARE(fonts.hanzi.pointSizeF(), hanzi * 0.75);
        QCOMPARE(fonts.pinyin.pointSizeF(), pinyin * 0.75);
        QCOMPARE(fonts.hanzi.families().front(), QStringLiteral("AR PL UKai CN"));
        const std::vector<Line> lines = LayOut(*w->Passes(), kPoem, choice, fonts);
        QCOMPARE(lines.size(), std::size_t(4));
        const qreal step = spacing / 100.0 * hanzi * quillet::RubyFonts::kUnitsPerPixel;
        for (std::size_t i = 1; i < lines.size(); ++i) QCOMPARE(lines[i].y - lines[i - 1].y, step);
        // The syllables never reach into the hanzi of the line above.
        QVERIFY(step >= fonts.hanziBase + fonts.hanziMetrics.descent());
    }

    // Centred lines sit in the middle of the page; with even columns every hanzi cell has one
    // width, however long its syllable; the title line (typed or the first line) is above the
    // text on the first page.
    void printLayoutFollowsTheSettings() {
        Window w;
        const quillet::MarkingPasses& passes = *w->Passes();
        const auto hanziCells = [](const Line& line) {
            std::vector<quillet::RubyAtom> cells;
            for (const auto& atom : line.atoms)
                if (!atom.pinyin.isEmpty()) cells.push_back(atom);
            return cells;
        };

        PageChoice plain;
        const quillet::RubyFonts plainFonts(plain.settings);
        const std::vector<Line> plainLines = LayOut(passes, kPoem, plain, plainFonts);
        QCOMPARE(plainLines.front().y, 0.0);
        QCOMPARE(plainLines.front().atoms.front().x, 0.0);
        std::set<qreal> widths;
        for (const auto& cell : hanziCells(plainLines[2])) widths.insert(cell.width);
        QVERIFY2(widths.size() > 1, "the syllables should make the cells differ");

        PageChoice teacher = Teacher();
        teacher.settings.toneColours = false;
        const quillet::RubyFonts fonts(teacher.settings);
        QVERIFY(fonts.evenCell > 0);
        const std::vector<Line> lines = LayOut(passes, kPoem, teacher, fonts);
        QCOMPARE(lines.size(), std::size_t(4));
        QCOMPARE(lines.front().y, fonts.HeadingHeight(9000));
        QVERIFY(lines.front().y > fonts.lineHeight / 2);
        for (const Line& line : lines) {
            if (line.atoms.empty()) continue;
            const qreal left = line.atoms.front().x;
            const qreal right = 9000 - (line.atoms.back().x + line.atoms.back().width);
            QVERIFY2(qAbs(left - right) < 0.01,
                     qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
            QVERIFY(left > 0);
            for (std::size_t i = 0; i < line.atoms.size(); ++i) {
                const quillet::RubyAtom& atom = line.atoms[i];
                if (atom.pinyin.isEmpty()) continue;
                QCOMPARE(atom.width, fonts.evenCell);
                // Neighbouring hanzi stand one cell apart.
                if (i > 0 && !line.atoms[i - 1].pinyin.isEmpty())
                    QCOMPARE(atom.x - line.atoms[i - 1].x, fonts.evenCell);
            }
        }
        // The title line typed is painted above; the first line stays in the text.
        QCOMPARE(lines.front().atoms.front().text, QStringLiteral("静"));

        PageChoice fromSource = teacher;
        fromSource.titleFromFirstLine = true;
        fromSource.settings.titleLine.clear();
        const quillet::RubyFonts sourceFonts(
            quillet::SettingsForSource(fromSource, kPoem.toStdU16String()));
        QCOMPARE(sourceFonts.titleLine, QStringLiteral("静夜思"));
        const std::vector<Line> body = LayOut(passes, kPoem, fromSource, sourceFonts);
        QCOMPARE(body.size(), std::size_t(2));
        QCOMPARE(body.front().atoms.front().text, QStringLiteral("床"));
        QCOMPARE(body.front().y, sourceFonts.HeadingHeight(9000));
    }

    // With tone colours each syllable is painted in its tone's colour and the hanzi in the
    // pen's; the legend shows the five colours. Without, everything is in the pen's colour.
    void toneColoursFollowTheTone() {
        Window w;
        for (const bool colours : {true, false}) {
            PageChoice choice;
            choice.settings.toneColours = colours;
            const quillet::RubyFonts fonts(choice.settings);
            const QString source = QStringLiteral("妈麻马骂吗，床前明月光。");
            const std::vector<Line> lines = LayOut(*w->Passes(), source, choice, fonts);
            QCOMPARE(lines.size(), std::size_t(1));
            TextRecorder device;
            QPainter painter(&device);
            painter.setPen(Qt::black);
            quillet::PaintRubyHeading(painter, fonts, 9000);
            quillet::PaintRubyLine(painter, fonts, lines[0].y, lines[0].atoms);
            painter.end();

            std::map<QString, QColor> painted;
            for (const auto& piece : device.pieces) painted[piece.text] = piece.colour;
            int syllables = 0;
            std::set<int> tones;
            for (const auto& atom : lines[0].atoms) {
                QVERIFY(painted.count(atom.text));
                QCOMPARE(painted[atom.text], QColor(Qt::black));
                if (atom.pinyin.isEmpty()) continue;
                ++syllables;
                const int tone = quillet::ToneOfSyllable(atom.pinyin.toStdU16String());
                tones.insert(tone);
                const QColor expected =
                    colours ? QColor(QLatin1String(quillet::kToneColours[tone].data()))
                            : QColor(Qt::black);
                QVERIFY(painted.count(atom.pinyin));
                QCOMPARE(painted[atom.pinyin], expected);
            }
            QCOMPARE(syllables, 10);
            QCOMPARE(tones, (std::set<int>{0, 1, 2, 3, 4}));
            // The legend: each tone's name in its colour (the text may come in pieces by
            // script).
            const QString names[] = {QStringLiteral("轻声"), QStringLiteral("一声"),
                                     QStringLiteral("二声"), QStringLiteral("三声"),
                                     QStringLiteral("四声")};
            for (int tone = 0; tone < 5; ++tone) {
                int found = 0;
                for (const auto& piece : device.pieces) {
                    if (!piece.text.contains(names[tone])) continue;
                    ++found;
                    QCOMPARE(piece.colour,
                             QColor(QLatin1String(quillet::kToneColours[tone].data())));
                }
                QCOMPARE(found, colours ? 1 : 0);
            }
        }
    }

    // 页面设置… in the print preview lays the pages out again with the new settings, and the
    // window keeps them and writes them to its file.
    void previewChangesTheSettings() {
        QTemporaryDir data;
        PageWindow p(data);
        MainWindow& f = p.form();
        QVERIFY(ConvertInWindow(f, kPoem));
        QVERIFY(Choose(f, WindowControls(f).resultBox, Control<QAction>(f, "printAction")));
        auto* preview = f.findChild<quillet::PrintPreviewDialog*>();
        QVERIFY(preview);
        QSignalSpy ended(preview, &quillet::PrintPreviewDialog::LayoutEnded);
        QVERIFY(ended.count() > 0 || ended.wait(60000));

        Control<QPushButton>(*preview, "pageSettingsButton")->click();
        auto* dialog = preview->findChild<PageSettingsDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->Choice(), PageChoice{});
        PageChoice choice;
        choice.settings.evenColumns = true;
        choice.titleFromFirstLine = true;
        Fill(dialog, choice);
        ended.clear();
        Accept(dialog);
        QVERIFY(ended.count() > 0 || ended.wait(60000));
        QCOMPARE(ended.last().at(0).toBool(), true);
        QCOMPARE(preview->Page(), choice);
        QCOMPARE(preview->PageCount(), 1);
        QCOMPARE(f.Page(), choice);
        QCOMPARE(quillet::PageSettingsFile(p.path).Read(), choice);
        preview->close();
    }
};

QTEST_MAIN(PageSettingsTest)
#include "tst_pagesettings.moc"
