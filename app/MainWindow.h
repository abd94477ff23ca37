#pragma once

#include <QFutureSynchronizer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Clipboard.h"
#include "app/ConversionWorker.h"
#include "app/FileDialog.h"
#include "app/PageSettingsFile.h"
#include "app/ResultMap.h"
#include "app/SkinComponent.h"
#include "dictionary/PinyinDictionary.h"
#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quillet {

class AnimatedImage;
class NameReading;
class ResultView;
class RichTextBox;
class TextBox;
struct RubyDocument;

// The main window: the option lists, the count box, the convert button, the source and
// result boxes with their context menu, and the progress strip. Each control carries its
// role as its object name (the skin and findChild reach it by that name).
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // Where the window finds its program folder, its dictionary, its converter, its file
    // dialog, its clipboard, its printer, its user dictionary and its page settings file. The
    // defaults are the folder of the running program, the tables compiled into it when it was
    // built (opened in place), the engine's FinishConversion, ShowFileDialog, the system
    // clipboard, ShowPrintPreview, UserDictionaryFile::DefaultPath and
    // PageSettingsFile::DefaultPath; tests put other pieces in their place. A loadDictionary,
    // when given, fills the tables instead, and the window compiles them.
    using ConvertFn = ConversionWorker::ConvertFn;
    // Lets the user print `document` (the default opens the print preview, which proposes PDF
    // files in `folders`' folder and remembers the one chosen); returns the reason when it
    // could not.
    using PrintFn =
        std::function<std::optional<QString>(QWidget* owner, const RubyDocument& document,
                                             const std::shared_ptr<FolderMemory>& folders)>;
    struct Environment {
        std::function<QString()> programFolder;
        std::function<std::vector<std::string>(quillet::PinyinDictionary&)> loadDictionary;
        ConvertFn convert;
        FileDialogFn showFileDialog;
        ClipboardAccess clipboard;
        PrintFn print;
        std::function<QString()> userDictionaryPath;
        std::function<QString()> pageSettingsPath;
    };
    static Environment DefaultEnvironment();

    explicit MainWindow(QWidget* parent = nullptr);
    explicit MainWindow(Environment environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Asset file names, beside the program.
    static constexpr const char* kAnimationFileName = "velkor1.dll";
    static constexpr const char* kSkinFileName = "velkor2.dll";
    QString AnimationFilePath() const;
    QString SkinFilePath() const;

    // --- State ----------------------------------------------------------------------------
    bool IsConverting() const { return converting_; }
    // Why conversions are refused: the dictionary could not be loaded. Empty when all is well.
    const QStringList& DictionaryProblems() const { return dictionaryProblems_; }
    // The passes the window converts with; null when the dictionary is unusable.
    const MarkingPasses* Passes() const { return passes_; }
    // The source, the options and the passes (with the user dictionary's rows) of the last
    // run that gave a result (null before the first). The printout and the web page are made
    // from them, with the readings changed in the result box since (Corrections).
    struct LastConversion {
        std::u16string source;
        ConversionOptions options;
        std::shared_ptr<const MarkingPasses> passes;
        std::shared_ptr<const NameReading> names;  // what options.Names points to, if anything
    };
    const std::shared_ptr<const LastConversion>& Last() const { return last_; }
    // The box whose context menu was opened last (null before the first); the menu's
    // commands act on it.
    TextBox* ContextMenuBox() const { return menuBox_; }
    // The text of the last message the window showed (empty when none).
    const QString& LastMessage() const { return lastMessage_; }
    int BeepCount() const { return beepCount_; }
    // The skin, for what it loaded.
    const SkinComponent& Skin() const { return skin_; }
    // The readings changed with 改读音 in the last result as the result box shows it now.
    std::shared_ptr<const Corrections> CorrectionsNow() const;
    // The user dictionary file (its path is known from the start; it is read at the first
    // 转换 or 改读音).
    QString UserDictionaryPath() const;
    // The page settings of the web page and the printout: read from their file at start-up,
    // changed with 页面设置… (in the menu or the print preview), which writes the file.
    const PageChoice& Page() const { return page_; }
    QString PageSettingsPath() const { return environment_.pageSettingsPath(); }

  signals:
    // The conversion started by the convert button has ended (done, failed or abandoned).
    void ConversionEnded();
    // The window has closed and its shut-down routine has run.
    void Closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private slots:
    void convert();
    // 按姓名转换 on the source box's menu: converts the source box as a list of names.
    void convertNames();
    // The context menu's commands, on the box that opened it.
    void selectAll();
    void copy();
    void cut();
    void paste();
    void importText();  // a text file into the source box
    void exportText();  // the result box to a text file
    // The last conversion's source, with the pinyin above each hanzi, as a web page and on
    // paper.
    void exportWebPage();
    void print();
    // Another reading for the word at the result box's caret (F2), and the user dictionary's
    // rows.
    void changeReading();
    void editUserDictionary();
    void editPageSettings();

  private:
    // Creation, in this order.
    void CreateWindow();
    void CreateOptionRow();
    void CreateBoxes();
    void CreateProgressStrip();
    void CreateMenu();
    void SetTabOrder();
    // Start-up, before the window is shown; every step runs even when an earlier one failed.
    void StartUp();
    // Shows a file dialog in the folder last used; remembers the folder of the file chosen.
    QString ChooseFile(FileDialogRequest request);
    // Shut-down, when the window closes; never keeps it open. Print jobs end at once.
    void ShutDown();

    // A mouse button was released at `at` (pixels from the box's corner).
    void BoxMouseUp(TextBox* box, Qt::MouseButton button, QPoint at);
    void OpenMenuAtCaret(TextBox* box);
    void LoadDictionary();
    void WriteAssets();
    std::int32_t ReadCount();
    ConversionOptions ReadOptions(std::int32_t count) const;
    // The convert command, with the text read as a list of names or not.
    void StartConversion(bool names);
    void ConversionDone();
    void SetBusy(bool busy);
    void ShowMessage(const QString& text);
    void Beep();
    // The count box takes digits and the full stop only; anything else beeps.
    bool AcceptCountCharacter(QChar typed);
    bool FilterCountBoxEvent(QEvent* event);
    bool FilterBoxKey(TextBox* box, const QKeyEvent* key);
    bool FilterConvertButtonKey(const QKeyEvent* key);
    // The user dictionary: opened once the tables are in; read again when it changed on disk,
    // and its rows built into the passes of the next run.
    class UserDictionaryFile* UserDictionary();
    // The passes of the next run: the user dictionary is read again when it changed, and its
    // rows are built into the passes on the worker thread (UserRowsMade takes them).
    ConversionWorker::PassesFn UserRowPasses();
    void UserRowsMade(std::shared_ptr<const MarkingPasses> passes);
    // Forgets what the window knew of the last result's readings (a new result is in).
    void NewResult();
    // Keeps `page` as the page settings and writes them to their file (a message when it
    // cannot be written).
    void RememberPage(const PageChoice& page);

    // --- Controls -------------------------------------------------------------------------
    SkinLabel* toneLabel_ = nullptr;
    QComboBox* toneList_ = nullptr;
    SkinLabel* displayLabel_ = nullptr;
    QComboBox* displayList_ = nullptr;
    SkinLabel* caseLabel_ = nullptr;
    QComboBox* caseList_ = nullptr;
    SkinLabel* countLabel_ = nullptr;
    QLineEdit* countBox_ = nullptr;  // items per line
    QPushButton* convertButton_ = nullptr;
    QGroupBox* sourceFrame_ = nullptr;
    RichTextBox* sourceBox_ = nullptr;
    QGroupBox* resultFrame_ = nullptr;
    ResultView* resultBox_ = nullptr;
    // Three frames, left to right, each a window onto an animation of its own.
    std::array<QFrame*, 3> progressStrip_{};
    std::array<AnimatedImage*, 3> progressAnimations_{};
    SkinComponent skin_;

    // The context menu of the two boxes, a pop-up that no menu bar shows ("文件").
    QMenu* contextMenu_ = nullptr;
    QAction* exportTextAction_ = nullptr;  // offered by the result box only
    QAction* importTextAction_ = nullptr;  // offered by the source box only
    QAction* selectAllAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* cutAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    QAction* exportWebPageAction_ = nullptr;   // offered by the result box only
    QAction* printAction_ = nullptr;           // offered by the result box only
    QAction* changeReadingAction_ = nullptr;   // offered by the result box only
    QAction* userDictionaryAction_ = nullptr;  // offered by the result box only
    QAction* convertNamesAction_ = nullptr;    // offered by the source box only
    QAction* pageSettingsAction_ = nullptr;    // offered by the result box only
    TextBox* menuBox_ = nullptr;

    Environment environment_;
    QStringList dictionaryProblems_;
    quillet::PinyinDictionary pinyinDictionary_;           // filled only by a loadDictionary
    std::unique_ptr<const MarkingPasses> compiledPasses_;  // compiled from a loadDictionary
    const MarkingPasses* passes_ = nullptr;
    QString lastMessage_;
    int beepCount_ = 0;
    bool converting_ = false;
    bool importing_ = false;  // a long file is being read into the source box
    bool shutDown_ = false;
    bool pressedDuringRun_ = false;  // the convert button went down while a run was going
    bool shownOnce_ = false;
    ConversionWorker worker_;
    std::shared_ptr<const LastConversion> last_;
    PageChoice page_;
    std::unique_ptr<class UserDictionaryFile> userDictionary_;
    std::shared_ptr<const MarkingPasses> userPasses_;  // with the rows; null before the first
    bool userRowsChanged_ = false;                     // the rows changed since userPasses_
    // The rows being built for the run in progress, when they are.
    struct UserRowsBuild {
        std::u16string text;
        ParsedUserDictionary parsed;
        bool report = false;  // the file was read again: say which lines were skipped
    };
    std::shared_ptr<UserRowsBuild> rowsBuild_;
    // The surnames of the run in progress, when it reads the source as names (按姓名转换).
    std::shared_ptr<const NameReading> runNames_;
    // What 改读音 knows of the last result: where each hanzi's syllable stands (built at its
    // first use; nothing when the result cannot be mapped), and the readings changed, for each
    // state of the result box's text that the window made (IndexedText::State).
    std::optional<ResultMap> map_;
    bool mapTried_ = false;
    std::map<std::uint64_t, std::shared_ptr<const Corrections>> corrections_;
    std::shared_ptr<const Corrections> latestCorrections_;
    // Where the file dialogs open, shared with the print preview.
    std::shared_ptr<FolderMemory> folders_ = std::make_shared<FolderMemory>();
    // Web pages being written on worker threads; the window waits for them when it goes.
    QFutureSynchronizer<std::optional<QString>> exports_;
};

}  // namespace quillet
