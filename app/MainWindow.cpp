#include "app/MainWindow.h"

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
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <span>

#include "app/AnimatedImage.h"
#include "app/AssetFiles.h"
#include "app/Chinese.h"
#include "app/FilterKey.h"
#include "app/Fonts.h"
#include "app/PrintPreview.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "app/RubyPrinter.h"
#include "app/UserDictionaryFile.h"
#include "engine/ConversionRun.h"
#include "resources/EmbeddedResources.h"
#include "tables/ShippedTables.h"

namespace quillet {

namespace {

QByteArray EmbeddedBytes(const char* name) {
    std::span<const std::uint8_t> bytes;
    if (!FindEmbeddedResource(name, bytes)) return {};
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

// The characters the count box takes.
constexpr QStringView kCountKeys = u"0123456789.";

}  // namespace

MainWindow::Environment MainWindow::DefaultEnvironment() {
    Environment environment;
    environment.programFolder = [] { return QCoreApplication::applicationDirPath(); };
    environment.convert = [](const MarkingPasses& passes, const ConversionOptions& options,
                             std::u16string_view source, const YieldFn& yield) {
        return FinishConversion(passes, options, source, yield);
    };
    environment.showFileDialog = &ShowFileDialog;
    environment.clipboard = SystemClipboard();
    environment.print = &ShowPrintPreview;
    environment.userDictionaryPath = &UserDictionaryFile::DefaultPath;
    environment.pageSettingsPath = &PageSettingsFile::DefaultPath;
    return environment;
}

MainWindow::MainWindow(QWidget* parent) : MainWindow(DefaultEnvironment(), parent) {}

MainWindow::MainWindow(Environment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
    SetUpApplication();
    const Environment defaults = DefaultEnvironment();
    if (!environment_.programFolder) environment_.programFolder = defaults.programFolder;
    if (!environment_.convert) environment_.convert = defaults.convert;
    if (!environment_.showFileDialog) environment_.showFileDialog = defaults.showFileDialog;
    if (!environment_.clipboard.clear) environment_.clipboard.clear = defaults.clipboard.clear;
    if (!environment_.clipboard.put) environment_.clipboard.put = defaults.clipboard.put;
    if (!environment_.clipboard.read) environment_.clipboard.read = defaults.clipboard.read;
    if (!environment_.print) environment_.print = defaults.print;
    if (!environment_.userDictionaryPath) {
        environment_.userDictionaryPath = defaults.userDictionaryPath;
    }
    if (!environment_.pageSettingsPath) environment_.pageSettingsPath = defaults.pageSettingsPath;

    CreateWindow();
    CreateOptionRow();
    CreateBoxes();
    CreateProgressStrip();
    CreateMenu();
    SetTabOrder();
    connect(&worker_, &ConversionWorker::Finished, this, &MainWindow::ConversionDone);
    StartUp();
}

MainWindow::~MainWindow() {
    worker_.Abandon();
    worker_.Wait();
    exports_.waitForFinished();
    if (!shutDown_) ShutDown();
}

QString MainWindow::AnimationFilePath() const {
    return QDir(environment_.programFolder()).filePath(QLatin1String(kAnimationFileName));
}

QString MainWindow::SkinFilePath() const {
    return QDir(environment_.programFolder()).filePath(QLatin1String(kSkinFileName));
}

// ---------------------------------------------------------------------------------------------
// Window and controls

void MainWindow::CreateWindow() {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(tr("Quillet   V1.0      联系：quillet@example.org"));
    // A fixed dialog frame with a close button only. A tool window stays out of the task
    // bar; the program quits explicitly when it closes (see main.cpp).
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(576, 336);
    setFont(SongFont(10.5, true, true));
    QPixmap icon;
    if (icon.loadFromData(EmbeddedBytes("ICON"))) setWindowIcon(QIcon(icon));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// The top row: three lists with their labels, the count box and the convert button. Places
// and sizes are in pixels at 96 dots per inch; Qt scales them to the screen.
void MainWindow::CreateOptionRow() {
    const QFont listFont = SongFont(9);
    const QFont labelFont = SongFont(9.75);
    auto label = [&](const char* name, const QString& caption, int left) {
        auto* l = new SkinLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(labelFont);
        l->setFocusPolicy(Qt::NoFocus);
        l->setGeometry(left, 16, 41, 17);
        return l;
    };
    auto combo = [&](const char* name, int left) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(false);
        c->setFont(listFont);
        c->setGeometry(left, 12, 89, 20);
        return c;
    };
    toneLabel_ = label("toneLabel", tr("声调"), 16);
    toneList_ = combo("toneList", 48);
    displayLabel_ = label("displayLabel", tr("显示"), 144);
    displayList_ = combo("displayList", 176);
    caseLabel_ = label("caseLabel", tr("大小写"), 272);
    caseList_ = combo("caseList", 312);
    countLabel_ = label("countLabel", tr("横列"), 408);
    // Each item carries the value it stands for; the window offers two of the three tone
    // styles.
    const auto fill = [](QComboBox* list, const auto& items) {
        for (const auto& [value, caption] : items) {
            list->addItem(tr(caption), QVariant::fromValue(value));
        }
    };
    fill(toneList_, std::array{std::pair{Tone::Marked, QT_TR_NOOP("拼音带声调")},
                               std::pair{Tone::Plain, QT_TR_NOOP("拼音无声调")}});
    fill(
        displayList_,
        std::array{std::pair{Display::PinyinOnly, QT_TR_NOOP("只显示拼音")},
                   std::pair{Display::PinyinHanzi, QT_TR_NOOP("显示拼音汉字")},
                   std::pair{Display::PinyinLines, QT_TR_NOOP("显示拼音（按原文分行）")},
                   std::pair{Display::PinyinHanziLines, QT_TR_NOOP("显示拼音汉字（按原文分行）")}});
    fill(caseList_, std::array{std::pair{Casing::Capital, QT_TR_NOOP("首字母大写")},
                               std::pair{Casing::Upper, QT_TR_NOOP("全部大写")},
                               std::pair{Casing::Lower, QT_TR_NOOP("全部小写")}});

    countBox_ = new QLineEdit(QStringLiteral("10"), this);
    countBox_->setObjectName(QStringLiteral("countBox"));
    countBox_->setMaxLength(2);
    countBox_->setFont(listFont);
    countBox_->setGeometry(440, 12, 57, 20);
    // Text reaches the count box only through the key filter: no context menu, no drops,
    // and the paste key and middle-button paste are refused below.
    countBox_->setContextMenuPolicy(Qt::NoContextMenu);
    countBox_->setAcceptDrops(false);
    countBox_->installEventFilter(this);

    convertButton_ = new QPushButton(tr("转换"), this);
    convertButton_->setObjectName(QStringLiteral("convertButton"));
    convertButton_->setFont(listFont);
    convertButton_->setAutoDefault(false);
    convertButton_->setGeometry(512, 12, 57, 20);
    connect(convertButton_, &QPushButton::clicked, this, &MainWindow::convert);
    convertButton_->installEventFilter(this);

    // Each caption stands on the same baseline as the text of the control it names.
    toneLabel_->AlignWithTextOf(toneList_);
    displayLabel_->AlignWithTextOf(displayList_);
    caseLabel_->AlignWithTextOf(caseList_);
    countLabel_->AlignWithTextOf(countBox_);
    // A click whose press came during a run belongs to that run (see convert).
    connect(convertButton_, &QPushButton::pressed, this,
            [this] { pressedDuringRun_ = converting_; });
}

// The source and result boxes in their group frames.
void MainWindow::CreateBoxes() {
    const QFont listFont = SongFont(9);
    const QFont boxFont = SongFont(10.5);
    auto groupFrame = [&](const char* name, const QString& caption, int top, int height) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QLatin1String(name));
        g->setFont(listFont);
        g->setFocusPolicy(Qt::NoFocus);
        g->setGeometry(8, top, 561, height);
        return g;
    };
    auto box = [&](auto* b, const char* name, int height) {
        b->setObjectName(QLatin1String(name));
        b->setFont(boxFont);
        // Tab moves on to the next control; Ctrl+Tab types a TAB (FilterBoxKey; the result
        // view does both by itself).
        if constexpr (requires { b->setTabChangesFocus(true); }) b->setTabChangesFocus(true);
        b->installEventFilter(this);
        b->setGeometry(8, 16, 545, height);
        return b;
    };
    sourceFrame_ = groupFrame("sourceFrame", tr("待转换内容"), 40, 113);
    sourceBox_ = box(new RichTextBox(sourceFrame_), "sourceBox", 89);
    resultFrame_ = groupFrame("resultFrame", tr("转换后内容"), 168, 161);
    // The result box shows results of any length without wrapping, columns aligned.
    resultBox_ = box(new ResultView(resultFrame_), "resultBox", 137);

    connect(sourceBox_, &RichTextBox::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint at) {
                BoxMouseUp(sourceBox_, button, at);
            });
    connect(resultBox_, &ResultView::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint at) {
                BoxMouseUp(resultBox_, button, at);
            });
}

// The progress strip: three caption-less frames, each a window onto the inner band of an
// animation that is larger than the frame and sits up and to the left of its corner. Hidden
// outside a run.
void MainWindow::CreateProgressStrip() {
    const struct {
        const char* frameName;
        const char* animationName;
        int left;
    } parts[] = {{"progressStripLeft", "progressAnimationLeft", 8},
                 {"progressStripMiddle", "progressAnimationMiddle", 200},
                 {"progressStripRight", "progressAnimationRight", 377}};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QLatin1String(parts[i].frameName));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFocusPolicy(Qt::NoFocus);
        frame->setGeometry(parts[i].left, 153, 193, 9);
        auto* animation = new AnimatedImage(frame);
        animation->setObjectName(QLatin1String(parts[i].animationName));
        animation->setFocusPolicy(Qt::NoFocus);
        animation->setGeometry(-8, -8, 220, 19);
        animation->hide();
        frame->hide();
        progressStrip_[i] = frame;
        progressAnimations_[i] = animation;
    }
}

// Frames, labels and animations take no focus (set where they are made), so the count box
// has it when the window opens.
void MainWindow::SetTabOrder() {
    setTabOrder(countBox_, convertButton_);
    setTabOrder(convertButton_, toneList_);
    setTabOrder(toneList_, displayList_);
    setTabOrder(displayList_, caseList_);
    setTabOrder(caseList_, sourceBox_);
    setTabOrder(sourceBox_, resultBox_);
    countBox_->setFocus();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    countBox_->setFocus();
    if (!dictionaryProblems_.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            ShowMessage(tr("拼音词库无法载入，不能转换。\n\n") +
                        dictionaryProblems_.join(QLatin1Char('\n')));
        });
    }
}

void MainWindow::ShowMessage(const QString& text) {
    lastMessage_ = text;
    // Window-modal and non-blocking: the event loop, and with it the window's painting and
    // closing, keeps running while the message is up.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Quillet"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setFont(SongFont(9));  // not the window's own bold italic
    box->open();
}

void MainWindow::Beep() {
    ++beepCount_;
    QApplication::beep();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void MainWindow::StartUp() {
    LoadDictionary();
    page_ = PageSettingsFile(environment_.pageSettingsPath()).Read();
    WriteAssets();

    // The animation and the skin are read from the files just written; where those could
    // not be written, the controls play and apply the copies compiled into the program.
    const QString animationFile = AnimationFilePath();
    for (AnimatedImage* image : progressAnimations_) {
        image->SetFallback(EmbeddedBytes("PROGRESS_ANIMATION"));
        image->SetFileName(animationFile);
    }
    skin_.SetFallback(EmbeddedBytes("SKIN"));
    skin_.LoadSkin(SkinFilePath());
    skin_.ApplySkin(this);
}

void MainWindow::LoadDictionary() {
    dictionaryProblems_.clear();
    passes_ = nullptr;
    compiledPasses_.reset();
    if (!environment_.loadDictionary) {
        const ShippedTables& tables = OpenShippedTables();
        if (tables.passes) {
            passes_ = tables.passes;
        } else {
            dictionaryProblems_ << QString::fromStdString(tables.error);
        }
        return;
    }
    try {
        for (const std::string& problem : environment_.loadDictionary(pinyinDictionary_)) {
            dictionaryProblems_ << QString::fromStdString(problem);
        }
        // A loader that reports nothing still must not leave an empty character table
        // unmentioned.
        if (dictionaryProblems_.isEmpty() && pinyinDictionary_.DistinctWord.empty()) {
            dictionaryProblems_ << QStringLiteral("the character table DistinctWord is empty");
        }
        compiledPasses_ = std::make_unique<const MarkingPasses>(pinyinDictionary_);
        passes_ = compiledPasses_.get();
        for (const std::string& problem : passes_->Problems()) {
            dictionaryProblems_ << QString::fromStdString(problem);
        }
    } catch (const std::exception& error) {
        dictionaryProblems_ << QString::fromUtf8(error.what());
    }
}

void MainWindow::WriteAssets() {
    struct Asset {
        QString path;
        const char* resource;
    };
    for (const Asset& asset :
         {Asset{AnimationFilePath(), "PROGRESS_ANIMATION"}, Asset{SkinFilePath(), "SKIN"}}) {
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

void MainWindow::ShutDown() {
    shutDown_ = true;
    // A print preview goes with the window, and its jobs stop at once.
    for (PrintPreviewDialog* preview : findChildren<PrintPreviewDialog*>()) {
        preview->CancelJobs();
        preview->close();
    }
    // A run in progress is abandoned: it stops at its next yield, and its end is not waited
    // for, so that the window goes at once.
    worker_.Abandon();
    for (const QString& path : {AnimationFilePath(), SkinFilePath()}) {
        if (auto error = DeleteAssetFile(path)) {
            qWarning("quillet: cannot delete %s: %s", qUtf8Printable(path), qUtf8Printable(*error));
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!shutDown_) ShutDown();
    event->accept();
    emit Closed();
}

// ---------------------------------------------------------------------------------------------
// Count box and key filters

bool MainWindow::AcceptCountCharacter(QChar typed) {
    if (FilterKey(typed, kCountKeys, true)) return true;
    Beep();
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == countBox_ && FilterCountBoxEvent(event)) return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (watched == convertButton_ && FilterConvertButtonKey(key)) return true;
        if (watched == sourceBox_ && FilterBoxKey(sourceBox_, key)) return true;
        if (watched == resultBox_ && FilterBoxKey(resultBox_, key)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Enter presses the focused convert button, as Space does.
bool MainWindow::FilterConvertButtonKey(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    convertButton_->click();
    return true;
}

// The boxes' own keys: Ctrl+Tab types a TAB (Tab alone moves the focus on), Shift+F10 or the
// Menu key opens the box's context menu at the caret, and F2 in the result box changes the
// reading at the caret. Returns true when handled.
bool MainWindow::FilterBoxKey(TextBox* box, const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F2 && mods == Qt::NoModifier && box == resultBox_) {
        changeReading();
        return true;
    }
    if (key->key() == Qt::Key_Tab && mods == Qt::ControlModifier && box == sourceBox_) {
        sourceBox_->insertPlainText(QStringLiteral("\t"));
        return true;
    }
    const bool menuKey = key->key() == Qt::Key_Menu && mods == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) return false;
    OpenMenuAtCaret(box);
    return true;
}

// As a right-click at the caret would, so that the menu's box and the offered items are set
// the same way.
void MainWindow::OpenMenuAtCaret(TextBox* box) {
    if (box == sourceBox_) sourceBox_->ensureCursorVisible();
    auto* area = qobject_cast<QAbstractScrollArea*>(box->Widget());
    if (!area) return;
    QPoint at = area->viewport()->mapTo(area, box->CaretRect().bottomLeft());
    at.setX(qBound(0, at.x(), area->width() - 1));
    at.setY(qBound(0, at.y(), area->height() - 1));
    BoxMouseUp(box, Qt::RightButton, at);
}

// Returns true when the event is to be discarded.
bool MainWindow::FilterCountBoxEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            Beep();
            return true;
        }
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
            if (!AcceptCountCharacter(c)) return true;
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString commit = input->commitString();
        if (commit.isEmpty()) return false;
        QString kept;
        for (QChar c : commit) {
            if (AcceptCountCharacter(c)) kept += c;
        }
        if (kept != commit) {
            input->setCommitString(kept, input->replacementStart(), input->replacementLength());
        }
    }
    return false;
}

}  // namespace quillet
