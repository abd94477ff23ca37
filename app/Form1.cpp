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
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "app/RubyPrinter.h"
#include "app/Twips.h"
#include "engine/ConversionRun.h"
#include "resources/EmbeddedResources.h"
#include "tables/ShippedTables.h"

namespace quillet {

namespace {

// The items of the option lists, in list order: the caption shown and the value it stands
// for. The window offers two of the three tone styles.
template <typename Value>
struct ListItem {
    Value value;
    const char* caption;
};
const ListItem<Tone> kToneItems[] = {{Tone::Marked, "拼音带声调"}, {Tone::Plain, "拼音无声调"}};
const ListItem<Display> kDisplayItems[] = {{Display::PinyinOnly, "只显示拼音"},
                                           {Display::PinyinHanzi, "显示拼音汉字"}};
const ListItem<Casing> kCaseItems[] = {
    {Casing::Capital, "首字母大写"}, {Casing::Upper, "全部大写"}, {Casing::Lower, "全部小写"}};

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

}  // namespace

Form1::Environment Form1::DefaultEnvironment() {
    Environment environment;
    environment.programFolder = [] { return QCoreApplication::applicationDirPath(); };
    environment.convert = [](const MarkingPasses& passes, const ConversionOptions& options,
                             std::u16string_view source, const YieldFn& yield) {
        return FinishConversion(passes, options, source, yield);
    };
    environment.showFileDialog = &ShowFileDialog;
    environment.clipboard = SystemClipboard();
    environment.print = &ShowPrintPreview;
    return environment;
}

Form1::Form1(QWidget* parent) : Form1(DefaultEnvironment(), parent) {}

Form1::Form1(Environment environment, QWidget* parent)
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

    CreateWindow();
    CreateOptionRow();
    CreateBoxes();
    CreateProgressStrip();
    CreateMenu();
    SetTabOrder();
    connect(&worker_, &ConversionWorker::Finished, this, &Form1::ConversionDone);
    Form_Initialize();
}

Form1::~Form1() {
    worker_.Abandon();
    worker_.Wait();
    exports_.waitForFinished();
    if (!shutDown_) Form_QueryUnload();
}

QString Form1::AnimationFilePath() const {
    return QDir(environment_.programFolder()).filePath(QLatin1String(kAnimationFileName));
}

QString Form1::SkinFilePath() const {
    return QDir(environment_.programFolder()).filePath(QLatin1String(kSkinFileName));
}

// ---------------------------------------------------------------------------------------------
// Window and controls

void Form1::CreateWindow() {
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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// The top row: three lists with their labels, the count box and the convert button.
void Form1::CreateOptionRow() {
    const QFont listFont = SongFont(9);
    const QFont labelFont = SongFont(9.75);
    auto label = [&](const char* name, const QString& caption, int left) {
        auto* l = new SkinLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(labelFont);
        l->setFocusPolicy(Qt::NoFocus);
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
    // Text reaches the count box only through the key filter: no context menu, no drops,
    // and the paste key and middle-button paste are refused below.
    Text3->setContextMenuPolicy(Qt::NoContextMenu);
    Text3->setAcceptDrops(false);
    Text3->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("转换"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(listFont);
    Command1->setAutoDefault(false);
    Place(Command1, 7680, 180, 855, 300);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    Command1->installEventFilter(this);

    // Each caption stands on the same baseline as the text of the control it names.
    SkinLabel1->AlignWithTextOf(Combo1);
    SkinLabel2->AlignWithTextOf(Combo2);
    SkinLabel3->AlignWithTextOf(Combo3);
    SkinLabel4->AlignWithTextOf(Text3);
    // A click whose press came during a run belongs to that run (see Command1_Click).
    connect(Command1, &QPushButton::pressed, this, [this] { pressedDuringRun_ = converting_; });
}

// The source and result boxes in their group frames.
void Form1::CreateBoxes() {
    const QFont listFont = SongFont(9);
    const QFont boxFont = SongFont(10.5);
    auto groupFrame = [&](const char* name, const QString& caption, int top, int height) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QLatin1String(name));
        g->setFont(listFont);
        g->setFocusPolicy(Qt::NoFocus);
        Place(g, 120, top, 8415, height);
        return g;
    };
    auto box = [&](auto* b, const char* name, int height) {
        b->setObjectName(QLatin1String(name));
        b->setFont(boxFont);
        // Tab moves on to the next control; Ctrl+Tab types a TAB (FilterBoxKey; the result
        // view does both by itself).
        if constexpr (requires { b->setTabChangesFocus(true); }) b->setTabChangesFocus(true);
        b->installEventFilter(this);
        Place(b, 120, 240, 8175, height);
        return b;
    };
    Frame1 = groupFrame("Frame1", QStringLiteral("待转换内容"), 600, 1695);
    text4 = box(new RichTextBox(Frame1), "text4", 1335);
    Frame2 = groupFrame("Frame2", QStringLiteral("转换后内容"), 2520, 2415);
    // The result box shows results of any length without wrapping, columns aligned.
    text5 = box(new ResultView(Frame2), "text5", 2055);

    connect(text4, &RichTextBox::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers s, double x, double y) {
                text4_MouseUp(b, s, x, y);
            });
    connect(text5, &ResultView::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers s, double x, double y) {
                text5_MouseUp(b, s, x, y);
            });
}

// The progress strip: three caption-less frames, each a window onto the inner band of an
// animation that is larger than the frame and sits up and to the left of its corner. Hidden
// outside a run.
void Form1::CreateProgressStrip() {
    auto stripFrame = [&](const char* frameName, const char* imageName, int left,
                          AnimatedImage*& image) {
        auto* f = new QFrame(this);
        f->setObjectName(QLatin1String(frameName));
        f->setFrameShape(QFrame::NoFrame);
        f->setFocusPolicy(Qt::NoFocus);
        Place(f, left, 2300, 2895, 135);
        image = new AnimatedImage(f);
        image->setObjectName(QLatin1String(imageName));
        image->setFocusPolicy(Qt::NoFocus);
        Place(image, -120, -120, 3300, 285);
        image->hide();
        f->hide();
        return f;
    };
    Frame3 = stripFrame("Frame3", "a_jd", 120, a_jd);
    Frame4 = stripFrame("Frame4", "a_jd1", 3000, a_jd1);
    Frame5 = stripFrame("Frame5", "a_jd2", 5650, a_jd2);
}

// Frames, labels and animations take no focus (set where they are made), so the count box
// has it when the window opens.
void Form1::SetTabOrder() {
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Combo3);
    setTabOrder(Combo3, text4);
    setTabOrder(text4, text5);
    Text3->setFocus();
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

    // Each item carries the value it stands for.
    for (const auto& item : kToneItems)
        Combo1->addItem(QString::fromUtf8(item.caption), QVariant::fromValue(item.value));
    for (const auto& item : kDisplayItems)
        Combo2->addItem(QString::fromUtf8(item.caption), QVariant::fromValue(item.value));
    for (const auto& item : kCaseItems)
        Combo3->addItem(QString::fromUtf8(item.caption), QVariant::fromValue(item.value));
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
    skn_.SetFallback(EmbeddedBytes("MAC"));
    skn_.LoadSkin(SkinFilePath());
    skn_.ApplySkin(this);
}

void Form1::LoadDictionary() {
    dictionaryProblems_.clear();
    Passes = nullptr;
    compiledPasses_.reset();
    if (!environment_.loadDictionary) {
        const ShippedTables& tables = OpenShippedTables();
        if (tables.passes) {
            Passes = tables.passes;
        } else {
            dictionaryProblems_ << QString::fromStdString(tables.error);
        }
        return;
    }
    try {
        for (const std::string& problem : environment_.loadDictionary(PinyinDictionary)) {
            dictionaryProblems_ << QString::fromStdString(problem);
        }
        // A loader that reports nothing still must not leave an empty character table
        // unmentioned.
        if (dictionaryProblems_.isEmpty() && PinyinDictionary.DistinctWord.empty()) {
            dictionaryProblems_ << QStringLiteral("the character table DistinctWord is empty");
        }
        compiledPasses_ = std::make_unique<const MarkingPasses>(PinyinDictionary);
        Passes = compiledPasses_.get();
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
    // A run in progress is abandoned: it stops at its next yield, and its end is not waited
    // for, so that the window goes at once.
    worker_.Abandon();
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
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (watched == Command1 && FilterCommand1Key(key)) return true;
        if (watched == text4 && FilterBoxKey(text4, key)) return true;
        if (watched == text5 && FilterBoxKey(text5, key)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Enter presses the focused convert button, as Space does.
bool Form1::FilterCommand1Key(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    Command1->click();
    return true;
}

// The boxes' own keys: Ctrl+Tab types a TAB (Tab alone moves the focus on), and Shift+F10
// or the Menu key opens the box's context menu at the caret. Returns true when handled.
bool Form1::FilterBoxKey(TextBox* box, const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab && mods == Qt::ControlModifier && box == text4) {
        text4->insertPlainText(QStringLiteral("\t"));
        return true;
    }
    const bool menuKey = key->key() == Qt::Key_Menu && mods == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) return false;
    OpenMenuAtCaret(box);
    return true;
}

// Through the box's MouseUp handler, as a right-click at the caret would, so that MenuSource
// and the offered items are set the same way.
void Form1::OpenMenuAtCaret(TextBox* box) {
    if (box == text4) text4->ensureCursorVisible();
    auto* area = qobject_cast<QAbstractScrollArea*>(box->Widget());
    if (!area) return;
    QPoint at = area->viewport()->mapTo(area, box->CaretRect().bottomLeft());
    at.setX(qBound(0, at.x(), area->width() - 1));
    at.setY(qBound(0, at.y(), area->height() - 1));
    const double x = PixelsToTwips(at.x());
    const double y = PixelsToTwips(at.y());
    if (box == text4) {
        text4_MouseUp(Qt::RightButton, Qt::NoModifier, x, y);
    } else {
        text5_MouseUp(Qt::RightButton, Qt::NoModifier, x, y);
    }
}

// Returns true when the event is to be discarded.
bool Form1::FilterText3Event(QEvent* event) {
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

}  // namespace quillet
