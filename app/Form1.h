#pragma once

#include <QFutureSynchronizer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Clipboard.h"
#include "app/ConversionWorker.h"
#include "app/MdlOpenFile.h"
#include "app/SkinComponent.h"
#include "dictionary/PinyinDictionary.h"
#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"

class QComboBox;
class QPagedPaintDevice;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QAction;
class QMenu;
class QPushButton;

namespace quillet {

class AnimatedImage;
class ResultView;
class RichTextBox;
class TextBox;

// The main window: option lists, count box, convert button, source and result boxes, the
// progress strip and the skin labels. Each user action goes to one handler below, named
// after the control and its event. The controls are the window's own; each carries its name
// as its object name (findChild reaches it).
class Form1 : public QWidget {
    Q_OBJECT
  public:
    // Where the window finds its program folder, its dictionary, its converter, its file
    // dialog and its clipboard. The defaults are the folder of the running program, the
    // tables compiled into it when it was built (opened in place), the engine's
    // FinishConversion, ShowFileDialog, the system clipboard and ShowPrintPreview; tests put
    // other pieces in their place. A loadDictionary, when given, fills the tables instead,
    // and the window compiles them.
    using ConvertFn = ConversionWorker::ConvertFn;
    // Paints the printout onto a printer (or a PDF file); returns the reason on failure.
    using PaintFn = std::function<std::optional<QString>(QPagedPaintDevice&)>;
    // Lets the user print what `paint` paints; returns the reason when it could not be
    // painted.
    using PrintFn = std::function<std::optional<QString>(QWidget* owner, const PaintFn& paint)>;
    struct Environment {
        std::function<QString()> programFolder;
        std::function<std::vector<std::string>(quillet::PinyinDictionary&)> loadDictionary;
        ConvertFn convert;
        FileDialogFn showFileDialog;
        ClipboardAccess clipboard;
        PrintFn print;
    };
    static Environment DefaultEnvironment();

    explicit Form1(QWidget* parent = nullptr);
    explicit Form1(Environment environment, QWidget* parent = nullptr);
    ~Form1() override;

    // Asset file names, beside the program.
    static constexpr const char* kAnimationFileName = "velkor1.dll";
    static constexpr const char* kSkinFileName = "velkor2.dll";
    QString AnimationFilePath() const;
    QString SkinFilePath() const;

    // --- Event handlers -------------------------------------------------------------------
    void Form_Initialize();   // start-up, before the window is shown
    void Form_QueryUnload();  // shut-down, when the window closes; never keeps it open
    void Command1_Click();    // convert
    void Text3_KeyPress(std::int16_t& keyAscii);
    // A mouse button was released over a box (x, y in twips from the box's corner).
    void text4_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void text5_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    // The items of the context menu; each acts on the box that MenuSource names.
    void all_Click();      // select all
    void copy_Click();     // copy the selection
    void cut_Click();      // cut the selection
    void seltext_Click();  // paste over the selection
    void ImpTxt_Click();   // import a text file into the source box
    void ToTxt_Click();    // export the result box to a text file
    // The last conversion's source, with the pinyin above each hanzi, as a web page and on
    // paper.
    void ToHtml_Click();
    void Print_Click();

    // --- State ----------------------------------------------------------------------------
    bool IsConverting() const { return converting_; }
    // Why conversions are refused: the dictionary could not be loaded. Empty when all is well.
    const QStringList& DictionaryProblems() const { return dictionaryProblems_; }
    // The source and the options of the last run that gave a result (null before the
    // first). The printout and the web page are made from them.
    struct LastConversion {
        std::u16string source;
        ConversionOptions options;
    };
    const std::shared_ptr<const LastConversion>& Last() const { return last_; }
    // The text of the last message the window showed (empty when none).
    const QString& LastMessage() const { return lastMessage_; }
    int BeepCount() const { return beepCount_; }
    // The skin component, for what it loaded.
    const SkinComponent& Skn() const { return skn_; }

    std::int16_t MenuSource = 0;  // the box that opened the context menu: 0 none, 1 text4, 2 text5
    quillet::PinyinDictionary PinyinDictionary;  // filled only by a loadDictionary
    const MarkingPasses* Passes = nullptr;       // the passes converted with; null when unusable

  signals:
    // The conversion started by the convert button has ended (done, failed or abandoned).
    void ConversionEnded();
    // The window has closed and its shut-down routine has run.
    void Closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Creation, in this order.
    void CreateWindow();
    void CreateOptionRow();
    void CreateBoxes();
    void CreateProgressStrip();
    void CreateMenu();
    void SetTabOrder();

    // The MouseUp handlers of both boxes end here: `source` is the MenuSource value of `box`.
    void BoxMouseUp(TextBox* box, std::int16_t source, Qt::MouseButton button, double x, double y);
    void PopUpMenu(TextBox* box, double x, double y);
    TextBox* MenuBox() const;
    void LoadDictionary();
    void WriteAssets();
    std::int32_t ReadCount();
    ConversionOptions ReadOptions(std::int32_t count) const;
    void ConversionDone();
    void SetBusy(bool busy);
    void ShowMessage(const QString& text);
    void Beep();
    bool FilterText3Event(QEvent* event);
    bool FilterBoxKey(TextBox* box, const QKeyEvent* key);
    bool FilterCommand1Key(const QKeyEvent* key);
    void OpenMenuAtCaret(TextBox* box);

    // --- Controls -------------------------------------------------------------------------
    SkinLabel* SkinLabel1 = nullptr;
    SkinLabel* SkinLabel2 = nullptr;
    SkinLabel* SkinLabel3 = nullptr;
    SkinLabel* SkinLabel4 = nullptr;
    QComboBox* Combo1 = nullptr;  // tone style
    QComboBox* Combo2 = nullptr;  // display mode
    QComboBox* Combo3 = nullptr;  // letter case
    QLineEdit* Text3 = nullptr;   // items per line
    QPushButton* Command1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    RichTextBox* text4 = nullptr;  // source
    QFrame* Frame3 = nullptr;
    AnimatedImage* a_jd = nullptr;
    QFrame* Frame4 = nullptr;
    AnimatedImage* a_jd1 = nullptr;
    QFrame* Frame5 = nullptr;
    AnimatedImage* a_jd2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    ResultView* text5 = nullptr;  // result
    SkinComponent skn_;

    // The context menu of the two boxes, a pop-up that no menu bar shows ("文件").
    QMenu* file = nullptr;
    QAction* ToTxt = nullptr;    // "导出Txt", offered by the result box only
    QAction* ImpTxt = nullptr;   // "导入Txt", offered by the source box only
    QAction* all = nullptr;      // "全选"
    QAction* copy = nullptr;     // "复制"
    QAction* cut = nullptr;      // "剪切"
    QAction* seltext = nullptr;  // "粘贴"
    QAction* ToHtml = nullptr;   // "导出网页", offered by the result box only
    QAction* Print = nullptr;    // "打印…", offered by the result box only

    Environment environment_;
    QStringList dictionaryProblems_;
    std::unique_ptr<const MarkingPasses> compiledPasses_;  // compiled from a loadDictionary
    QString lastMessage_;
    int beepCount_ = 0;
    bool converting_ = false;
    bool importing_ = false;  // a long file is being read into the source box
    bool shutDown_ = false;
    bool pressedDuringRun_ = false;  // the convert button went down while a run was going
    bool shownOnce_ = false;
    ConversionWorker worker_;
    std::shared_ptr<const LastConversion> last_;
    // Web pages being written on worker threads; the window waits for them when it goes.
    QFutureSynchronizer<std::optional<QString>> exports_;
};

}  // namespace quillet
