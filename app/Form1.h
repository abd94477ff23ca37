#pragma once

#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Clipboard.h"
#include "app/MdlOpenFile.h"
#include "app/SkinComponent.h"
#include "dictionary/PinyinDictionary.h"
#include "engine/ConversionRun.h"
#include "engine/MarkingPasses.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QAction;
class QMenu;
class QPushButton;
class QTextDocument;

namespace quillet {

class AnimatedImage;
class RichTextBox;

// The main window: option lists, count box, convert button, source and result boxes, the
// progress strip and the skin labels. Each user action goes to one handler below, named
// after the control and its event. The controls are public so that the handlers of later
// commands and the tests can reach them by their names.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    // Where the window finds its program folder, its dictionary, its converter, its file
    // dialog and its clipboard. The defaults are the folder of the running program, the
    // tables compiled into it, the engine's FinishConversion, ShowFileDialog and the
    // system clipboard; tests put other pieces in their place.
    using ConvertFn = std::function<std::optional<std::u16string>(
        const MarkingPasses&, const ConversionOptions&, std::u16string_view, const YieldFn&)>;
    struct Environment {
        std::function<QString()> programFolder;
        std::function<std::vector<std::string>(quillet::PinyinDictionary&)> loadDictionary;
        ConvertFn convert;
        FileDialogFn showFileDialog;
        ClipboardAccess clipboard;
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
    virtual void text4_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                               double y);
    virtual void text5_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                               double y);
    // The items of the context menu; each acts on the box that MenuSource names.
    void all_Click();      // select all
    void copy_Click();     // copy the selection
    void cut_Click();      // cut the selection
    void seltext_Click();  // paste over the selection
    void ImpTxt_Click();   // import a text file into the source box
    void ToTxt_Click();    // export the result box to a text file

    // --- Conversion steps -----------------------------------------------------------------
    // Normalises the count box; false when the source box is empty.
    bool PrepareConversion();
    // WorkText <- the source box's text.
    void StartConversion();
    // Reads the options and hands the run (the engine's FinishConversion) to a worker
    // thread; ConversionDone puts the result into the result box and unlocks the controls.
    void StartConversionWorker();

    // --- State ----------------------------------------------------------------------------
    bool IsConverting() const { return converting_; }
    // Why conversions are refused: the dictionary could not be loaded. Empty when all is well.
    const QStringList& DictionaryProblems() const { return dictionaryProblems_; }
    // The text of the last message the window showed (empty when none).
    const QString& LastMessage() const { return lastMessage_; }
    int BeepCount() const { return beepCount_; }

    std::int16_t MenuSource = 0;  // the box that opened the context menu: 0 none, 1 text4, 2 text5
    quillet::PinyinDictionary PinyinDictionary;
    std::unique_ptr<const MarkingPasses> Passes;
    std::u16string WorkText;
    std::u16string SourceText;

    // --- Controls -------------------------------------------------------------------------
    SkinLabel* SkinLabel1;
    SkinLabel* SkinLabel2;
    SkinLabel* SkinLabel3;
    SkinLabel* SkinLabel4;
    QComboBox* Combo1;  // tone style
    QComboBox* Combo2;  // display mode
    QComboBox* Combo3;  // letter case
    QLineEdit* Text3;   // items per line
    QPushButton* Command1;
    QGroupBox* Frame1;
    RichTextBox* text4;  // source
    QFrame* Frame3;
    AnimatedImage* a_jd;
    QFrame* Frame4;
    AnimatedImage* a_jd1;
    QFrame* Frame5;
    AnimatedImage* a_jd2;
    QGroupBox* Frame2;
    RichTextBox* text5;  // result
    SkinComponent Skn;

    // The context menu of the two boxes, a pop-up that no menu bar shows ("文件").
    QMenu* file;
    QAction* ToTxt;    // "导出Txt", offered by the result box only
    QAction* ImpTxt;   // "导入Txt", offered by the source box only
    QAction* all;      // "全选"
    QAction* copy;     // "复制"
    QAction* cut;      // "剪切"
    QAction* seltext;  // "粘贴"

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
    struct RunOutcome {
        std::optional<std::u16string> result;
        std::unique_ptr<QTextDocument> content;  // the result, ready for the result box
        bool abandoned = false;
        QString failure;
    };
    void DiscardOutcome();

    void CreateControls();
    void CreateMenu();
    void PopUpMenu(RichTextBox* box, double x, double y);
    RichTextBox* MenuBox() const;
    void LoadDictionary();
    void WriteAssets();
    void ConversionDone();
    void SetBusy(bool busy);
    void ShowMessage(const QString& text);
    void Beep();
    bool FilterText3Event(QEvent* event);

    Environment environment_;
    QStringList dictionaryProblems_;
    QString lastMessage_;
    int beepCount_ = 0;
    bool converting_ = false;
    bool shutDown_ = false;
    bool shownOnce_ = false;
    std::atomic<bool> closing_{false};
    // Written by the worker, read by the window once the run has finished.
    RunOutcome outcome_;
    QFutureWatcher<void> run_;
};

}  // namespace quillet
