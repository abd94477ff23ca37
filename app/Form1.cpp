#include "app/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <climits>
#include <new>
#include <span>

#include "app/AnimatedImage.h"
#include "app/AssetFiles.h"
#include "app/FilterKey.h"
#include "app/RichTextBox.h"
#include "app/Twips.h"
#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "resources/EmbeddedResources.h"

namespace quillet {

namespace {

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// "宋体" first; where it is missing, an installed Song (serif) face, then a sans face, so
// that hanzi never show as empty boxes.
QFont SongFont(double points, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QByteArray EmbeddedBytes(const char* name) {
    std::span<const std::uint8_t> bytes;
    if (!FindEmbeddedResource(name, bytes)) return {};
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsRect(left, top, width, height));
}

constexpr char16_t kCountKeys[] = u"0123456789.";

// The file dialogs' one filter: a description, a NUL, the pattern, a NUL.
constexpr char16_t kTextFileFilter[] = u"文本文件(*.txt)\0*.txt\0";
QString TextFileFilter() {
    return QString::fromUtf16(kTextFileFilter, std::size(kTextFileFilter) - 1);
}

// Clipboard calls that do not succeed, whatever the reason, count as failures; they never
// end the program.
bool TryClear(const ClipboardAccess& clipboard) {
    try {
        clipboard.clear();
        return true;
    } catch (...) {
        return false;
    }
}
bool TryPut(const ClipboardAccess& clipboard, const QString& text) {
    try {
        return clipboard.put(text);
    } catch (...) {
        return false;
    }
}
std::optional<QString> TryRead(const ClipboardAccess& clipboard) {
    try {
        return clipboard.read();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

Form1::Environment Form1::DefaultEnvironment() {
    Environment environment;
    environment.programFolder = [] { return QCoreApplication::applicationDirPath(); };
    environment.loadDictionary = [](quillet::PinyinDictionary& dictionary) {
        return LoadPinyinDictionary(dictionary);
    };
    environment.convert = [](const MarkingPasses& passes, const ConversionOptions& options,
                             std::u16string_view workText, const YieldFn& yield) {
        return quillet::FinishConversion(passes, options, workText, yield);
    };
    environment.showFileDialog = &ShowFileDialog;
    environment.clipboard = SystemClipboard();
    return environment;
}

Form1::Form1(QWidget* parent) : Form1(DefaultEnvironment(), parent) {}

Form1::Form1(Environment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
    const Environment defaults = DefaultEnvironment();
    if (!environment_.programFolder) environment_.programFolder = defaults.programFolder;
    if (!environment_.loadDictionary) environment_.loadDictionary = defaults.loadDictionary;
    if (!environment_.convert) environment_.convert = defaults.convert;
    if (!environment_.showFileDialog) environment_.showFileDialog = defaults.showFileDialog;
    if (!environment_.clipboard.clear) environment_.clipboard.clear = defaults.clipboard.clear;
    if (!environment_.clipboard.put) environment_.clipboard.put = defaults.clipboard.put;
    if (!environment_.clipboard.read) environment_.clipboard.read = defaults.clipboard.read;

    CreateControls();
    CreateMenu();
    connect(&run_, &QFutureWatcher<void>::finished, this, &Form1::ConversionDone);
    Form_Initialize();
}

Form1::~Form1() {
    closing_ = true;
    run_.waitForFinished();
    DiscardOutcome();
    if (!shutDown_) Form_QueryUnload();
}

void Form1::DiscardOutcome() {
    if (outcome_.content) {
        outcome_.content->moveToThread(thread());
        outcome_.content.reset();
    }
    outcome_ = RunOutcome();
}

QString Form1::AnimationFilePath() const {
    return QDir(environment_.programFolder()).filePath(QLatin1String(kAnimationFileName));
}

QString Form1::SkinFilePath() const {
    return QDir(environment_.programFolder()).filePath(QLatin1String(kSkinFileName));
}

// ---------------------------------------------------------------------------------------------
// Window and controls

void Form1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillet   V1.0      联系：quillet@example.org"));
    // A fixed dialog frame with a close button only. A tool window stays out of the task
    // bar; the program quits explicitly when it closes (see main.cpp).
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(8640), TwipsToPixels(5040));
    setFont(SongFont(10.5, true, true));
    QPixmap icon;
    if (icon.loadFromData(EmbeddedBytes("ICON"))) setWindowIcon(QIcon(icon));

    const QFont listFont = SongFont(9);
    const QFont labelFont = SongFont(9.75);
    const QFont boxFont = SongFont(10.5);

    auto label = [&](const char* name, const QString& caption, int left) {
        auto* l = new SkinLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(labelFont);
        Place(l, left, 240, 615, 255);
        return l;
    };
    auto combo = [&](const char* name, int left) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(false);
        c->setFont(listFont);
        Place(c, left, 180, 1335, 300);
        return c;
    };
    SkinLabel1 = label("SkinLabel1", QStringLiteral("声调"), 240);
    Combo1 = combo("Combo1", 720);
    SkinLabel2 = label("SkinLabel2", QStringLiteral("显示"), 2160);
    Combo2 = combo("Combo2", 2640);
    SkinLabel3 = label("SkinLabel3", QStringLiteral("大小写"), 4080);
    Combo3 = combo("Combo3", 4680);
    SkinLabel4 = label("SkinLabel4", QStringLiteral("横列"), 6120);

    Text3 = new QLineEdit(QStringLiteral("10"), this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setMaxLength(2);
    Text3->setFont(listFont);
    Place(Text3, 6600, 180, 855, 300);
    Text3->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("转换"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(listFont);
    Command1->setAutoDefault(false);
    Place(Command1, 7680, 180, 855, 300);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    auto groupFrame = [&](const char* name, const QString& caption, int top, int height) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QLatin1String(name));
        g->setFont(listFont);
        Place(g, 120, top, 8415, height);
        return g;
    };
    auto box = [&](const char* name, QGroupBox* frame, int height) {
        auto* b = new RichTextBox(frame);
        b->setObjectName(QLatin1String(name));
        b->setFont(boxFont);
        Place(b, 120, 240, 8175, height);
        return b;
    };
    Frame1 = groupFrame("Frame1", QStringLiteral("待转换内容"), 600, 1695);
    text4 = box("text4", Frame1, 1335);

    // The progress strip: three caption-less frames, each a window onto the inner band of
    // an animation that is larger than the frame and sits up and to the left of its corner.
    auto stripFrame = [&](const char* frameName, const char* imageName, int left,
                          AnimatedImage*& image) {
        auto* f = new QFrame(this);
        f->setObjectName(QLatin1String(frameName));
        f->setFrameShape(QFrame::NoFrame);
        Place(f, left, 2300, 2895, 135);
        image = new AnimatedImage(f);
        image->setObjectName(QLatin1String(imageName));
        Place(image, -120, -120, 3300, 285);
        image->hide();
        f->hide();
        return f;
    };
    Frame3 = stripFrame("Frame3", "a_jd", 120, a_jd);
    Frame4 = stripFrame("Frame4", "a_jd1", 3000, a_jd1);
    Frame5 = stripFrame("Frame5", "a_jd2", 5650, a_jd2);

    Frame2 = groupFrame("Frame2", QStringLiteral("转换后内容"), 2520, 2415);
    text5 = box("text5", Frame2, 2055);

    connect(text4, &RichTextBox::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers s, double x, double y) {
                text4_MouseUp(b, s, x, y);
            });
    connect(text5, &RichTextBox::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers s, double x, double y) {
                text5_MouseUp(b, s, x, y);
            });

    // Frames, labels and animations take no focus.
    for (QWidget* w :
         std::initializer_list<QWidget*>{SkinLabel1, SkinLabel2, SkinLabel3, SkinLabel4, Frame1,
                                         Frame2, Frame3, Frame4, Frame5, a_jd, a_jd1, a_jd2}) {
        w->setFocusPolicy(Qt::NoFocus);
    }
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Combo3);
    setTabOrder(Combo3, text4);
    setTabOrder(text4, text5);
    Text3->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    Text3->setFocus();
    if (!dictionaryProblems_.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            ShowMessage(QStringLiteral("拼音词库无法载入，不能转换。\n\n") +
                        dictionaryProblems_.join(QLatin1Char('\n')));
        });
    }
}

void Form1::ShowMessage(const QString& text) {
    lastMessage_ = text;
    // Window-modal and non-blocking: the event loop, and with it the window's painting and
    // closing, keeps running while the message is up.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quillet"), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setFont(SongFont(9));  // not the window's own bold italic
    box->open();
}

void Form1::Beep() {
    ++beepCount_;
    QApplication::beep();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void Form1::Form_Initialize() {
    // Every step below runs even when an earlier one failed.
    MenuSource = 0;

    for (const auto& name : kToneNames) Combo1->addItem(ToQString(name.text));
    for (const auto& name : kDisplayNames) Combo2->addItem(ToQString(name.text));
    for (const auto& name : kCasingNames) Combo3->addItem(ToQString(name.text));
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);

    LoadDictionary();
    WriteAssets();

    // The animation and the skin are read from the files just written; where those could
    // not be written, the controls play and apply the copies compiled into the program.
    const QString animationFile = AnimationFilePath();
    for (AnimatedImage* image : {a_jd, a_jd1, a_jd2}) {
        image->SetFallback(EmbeddedBytes("LOGWITGIF"));
        image->SetFileName(animationFile);
    }
    Skn.SetFallback(EmbeddedBytes("MAC"));
    Skn.LoadSkin(SkinFilePath());
    Skn.ApplySkin(this);
}

void Form1::LoadDictionary() {
    dictionaryProblems_.clear();
    try {
        for (const std::string& problem : environment_.loadDictionary(PinyinDictionary)) {
            dictionaryProblems_ << QString::fromStdString(problem);
        }
        if (PinyinDictionary.DistinctWord.empty()) {
            dictionaryProblems_ << QStringLiteral("the character table DistinctWord is empty");
        }
        Passes = std::make_unique<const MarkingPasses>(PinyinDictionary);
        for (const std::string& problem : Passes->Problems()) {
            dictionaryProblems_ << QString::fromStdString(problem);
        }
    } catch (const std::exception& error) {
        dictionaryProblems_ << QString::fromUtf8(error.what());
    }
}

void Form1::WriteAssets() {
    struct Asset {
        QString path;
        const char* resource;
    };
    for (const Asset& asset :
         {Asset{AnimationFilePath(), "LOGWITGIF"}, Asset{SkinFilePath(), "MAC"}}) {
        std::span<const std::uint8_t> bytes;
        if (!FindEmbeddedResource(asset.resource, bytes)) {
            qWarning("quillet: resource %s is missing from the program", asset.resource);
            continue;
        }
        if (auto error = WriteAssetFile(asset.path, bytes)) {
            qWarning("quillet: cannot write %s: %s (using the built-in copy)",
                     qUtf8Printable(asset.path), qUtf8Printable(*error));
        }
    }
}

void Form1::Form_QueryUnload() {
    shutDown_ = true;
    // A run in progress is abandoned: the engine stops at its next yield.
    closing_ = true;
    run_.waitForFinished();
    for (const QString& path : {AnimationFilePath(), SkinFilePath()}) {
        if (auto error = DeleteAssetFile(path)) {
            qWarning("quillet: cannot delete %s: %s", qUtf8Printable(path), qUtf8Printable(*error));
        }
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!shutDown_) Form_QueryUnload();
    event->accept();
    emit Closed();
}

// ---------------------------------------------------------------------------------------------
// Items-per-line box

void Form1::Text3_KeyPress(std::int16_t& keyAscii) {
    keyAscii = FilterKey(keyAscii, kCountKeys, true, [this] { Beep(); });
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text3 && FilterText3Event(event)) return true;
    return QWidget::eventFilter(watched, event);
}

// Returns true when the event is to be discarded.
bool Form1::FilterText3Event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that type nothing (arrows, Home, End, Delete) and focus keys edit as usual.
        switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Delete:
                return false;
            default:
                break;
        }
        const QString text = key->text();
        if (text.isEmpty()) return false;
        for (QChar c : text) {
            std::int16_t code = static_cast<std::int16_t>(c.unicode());
            Text3_KeyPress(code);
            if (code == 0) return true;
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString commit = input->commitString();
        if (commit.isEmpty()) return false;
        QString kept;
        for (QChar c : commit) {
            std::int16_t code = static_cast<std::int16_t>(c.unicode());
            Text3_KeyPress(code);
            if (code != 0) kept += c;
        }
        if (kept != commit) {
            input->setCommitString(kept, input->replacementStart(), input->replacementLength());
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Context menu of the boxes, clipboard commands, import and export

void Form1::CreateMenu() {
    file = new QMenu(QStringLiteral("文件"), this);
    file->setObjectName(QStringLiteral("file"));
    file->setFont(SongFont(9));  // not the window's own bold italic
    auto item = [this](const char* name, const QString& caption, void (Form1::*handler)()) {
        QAction* action = file->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    ToTxt = item("ToTxt", QStringLiteral("导出Txt"), &Form1::ToTxt_Click);
    ImpTxt = item("ImpTxt", QStringLiteral("导入Txt"), &Form1::ImpTxt_Click);
    all = item("all", QStringLiteral("全选"), &Form1::all_Click);
    copy = item("copy", QStringLiteral("复制"), &Form1::copy_Click);
    cut = item("cut", QStringLiteral("剪切"), &Form1::cut_Click);
    seltext = item("seltext", QStringLiteral("粘贴"), &Form1::seltext_Click);
}

void Form1::text4_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
    if (button != Qt::RightButton) return;
    // Locked during a run: the box raises no mouse events then, and the menu stays shut.
    if (!text4->isEnabled()) return;
    MenuSource = 1;
    ToTxt->setVisible(false);
    ImpTxt->setVisible(true);
    PopUpMenu(text4, x, y);
}

void Form1::text5_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
    if (button != Qt::RightButton) return;
    if (!text5->isEnabled()) return;
    MenuSource = 2;
    ToTxt->setVisible(true);
    ImpTxt->setVisible(false);
    PopUpMenu(text5, x, y);
}

// The menu opens with its top-left corner at the pointer. It does not block: the window's
// events, a run's progress included, go on while it is up, and the chosen item's handler
// runs when the user picks it.
void Form1::PopUpMenu(RichTextBox* box, double x, double y) {
    const QPoint at(qRound(x / kTwipsPerPixel), qRound(y / kTwipsPerPixel));
    file->popup(box->mapToGlobal(at));
}

RichTextBox* Form1::MenuBox() const {
    switch (MenuSource) {
        case 1:
            return text4;
        case 2:
            return text5;
        default:
            return nullptr;
    }
}

void Form1::all_Click() {
    RichTextBox* box = MenuBox();
    if (!box) return;
    box->SetSelStart(0);
    box->SetSelLength(static_cast<int>(qMin<qsizetype>(box->Text().size(), INT_MAX)));
}

void Form1::copy_Click() {
    TryClear(environment_.clipboard);
    RichTextBox* box = MenuBox();
    if (!box) return;
    if (!TryPut(environment_.clipboard, box->SelText())) {
        ShowMessage(
            QStringLiteral("无法把选中的文字放到剪贴板上（剪贴板也许正被别的程序占用）。"
                           "请再试一次。"));
    }
}

void Form1::cut_Click() {
    TryClear(environment_.clipboard);
    RichTextBox* box = MenuBox();
    if (!box) return;
    // Locked during a run.
    if (!box->isEnabled()) return;
    if (!TryPut(environment_.clipboard, box->SelText())) {
        // The selection stays where it is: removing it now would lose it.
        ShowMessage(
            QStringLiteral("无法把选中的文字放到剪贴板上（剪贴板也许正被别的程序占用）。"
                           "文字没有剪掉，请再试一次。"));
        return;
    }
    box->SetSelText(QString());
}

void Form1::seltext_Click() {
    RichTextBox* box = MenuBox();
    if (!box || !box->isEnabled()) return;
    const std::optional<QString> text = TryRead(environment_.clipboard);
    // A clipboard that cannot be read counts as an empty one.
    box->SetSelText(text.value_or(QString()));
    if (!text) {
        ShowMessage(
            QStringLiteral("无法读取剪贴板，按空剪贴板粘贴：选中的文字已被删除。"
                           "按 Ctrl+Z 可以撤销。"));
    }
}

void Form1::ImpTxt_Click() {
    // Locked during a run.
    if (!text4->isEnabled()) return;
    const QString path =
        environment_.showFileDialog(this, 1, QStringLiteral("导入Txt"), QString(), TextFileFilter(),
                                    QString(), QStringLiteral("txt"));
    if (path.isEmpty() || !text4->isEnabled()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QString> problem = text4->LoadFile(path);
    QGuiApplication::restoreOverrideCursor();
    if (problem) {
        ShowMessage(QStringLiteral("无法导入“%1”。\n\n%2\n\n待转换内容没有改动。")
                        .arg(QDir::toNativeSeparators(path), *problem));
    }
}

void Form1::ToTxt_Click() {
    const QString path =
        environment_.showFileDialog(this, 2, QStringLiteral("导出Txt"), QStringLiteral("转换成果"),
                                    TextFileFilter(), QString(), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QString> problem = text5->SaveFile(path);
    QGuiApplication::restoreOverrideCursor();
    if (problem) {
        ShowMessage(QStringLiteral("无法导出到“%1”。\n\n%2\n\n同名的旧文件（如果有）没有改动，"
                                   "转换后内容仍在窗口里。")
                        .arg(QDir::toNativeSeparators(path), *problem));
    }
}

// ---------------------------------------------------------------------------------------------
// Convert command

void Form1::Command1_Click() {
    // One run at a time: a press while a run is in progress is ignored.
    if (converting_) return;
    if (!PrepareConversion()) return;
    if (!dictionaryProblems_.isEmpty() || !Passes) {
        ShowMessage(QStringLiteral("拼音词库无法载入，不能转换。\n\n") +
                    dictionaryProblems_.join(QLatin1Char('\n')));
        return;
    }
    converting_ = true;
    for (QWidget* control : std::initializer_list<QWidget*>{Combo1, Combo2, Combo3, Text3}) {
        control->setEnabled(false);
    }
    text4->SetEnabled(false);
    StartConversion();
    SetBusy(true);
    StartConversionWorker();
}

bool Form1::PrepareConversion() {
    std::u16string count = Text3->text().toStdU16String();
    const bool hasSource = quillet::PrepareConversion(count, text4->Text().toStdU16String());
    const QString normalised = QString::fromStdU16String(count);
    if (normalised != Text3->text()) Text3->setText(normalised);
    return hasSource;
}

void Form1::StartConversion() { WorkText = text4->Text().toStdU16String(); }

void Form1::StartConversionWorker() {
    const ConversionOptions options =
        ReadConversionOptions({.ToneStyle = Combo1->currentText().toStdU16String(),
                               .DisplayMode = Combo2->currentText().toStdU16String(),
                               .LetterCase = Combo3->currentText().toStdU16String(),
                               .ItemsPerLine = Text3->text().toStdU16String()});
    SourceText = WorkText;
    closing_ = false;

    // The work runs off the window's thread so that painting, the animation and the close
    // button keep working. The window does not touch WorkText or the dictionary until the
    // run has ended, and waits for it before it goes away.
    const MarkingPasses* passes = Passes.get();
    const std::u16string_view work = WorkText;
    std::atomic<bool>* closing = &closing_;
    const ConvertFn convert = environment_.convert;
    const QFont resultFont = text5->font();
    const QTextOption resultOption = text5->document()->defaultTextOption();
    DiscardOutcome();
    RunOutcome* out = &outcome_;
    run_.setFuture(
        QtConcurrent::run([passes, options, work, closing, convert, resultFont, resultOption, out] {
            RunOutcome& outcome = *out;
            const YieldFn yield = [closing] { return !closing->load(); };
            try {
                outcome.result = convert(*passes, options, work, yield);
                if (outcome.result && !closing->load()) {
                    outcome.content = RichTextBox::PrepareText(
                        QString::fromStdU16String(*outcome.result), resultFont, resultOption);
                }
            } catch (const RunAbandoned&) {
                outcome.abandoned = true;
            } catch (const std::bad_alloc&) {
                outcome.failure = QStringLiteral("内存不足，转换没有完成。待转换内容没有改动。");
            } catch (const std::exception& error) {
                outcome.failure = QStringLiteral("转换没有完成：%1\n待转换内容没有改动。")
                                      .arg(QString::fromUtf8(error.what()));
            } catch (...) {
                outcome.failure = QStringLiteral("转换没有完成。待转换内容没有改动。");
            }
        }));
}

void Form1::ConversionDone() {
    RunOutcome outcome = std::move(outcome_);
    outcome_ = RunOutcome();
    if (outcome.content) {
        text5->SetPreparedText(std::move(outcome.content));
        WorkText = std::move(*outcome.result);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{Combo1, Combo2, Combo3, Text3}) {
        control->setEnabled(true);
    }
    text4->SetEnabled(true);
    SetBusy(false);
    converting_ = false;
    if (!outcome.failure.isEmpty() && !outcome.abandoned && !shutDown_) {
        ShowMessage(outcome.failure);
    }
    emit ConversionEnded();
}

void Form1::SetBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{a_jd, a_jd1, a_jd2, Frame3, Frame4, Frame5}) {
        w->setVisible(busy);
    }
}

}  // namespace quillet
