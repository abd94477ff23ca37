// The context menu of the two boxes: which items it offers, the clipboard commands, and the
// import and export of text files. Four suites in one program; the first argument picks one
// (ContextMenu, Clipboard, Import, Export), none runs all.
//
// File dialogs are replaced by a function that returns a chosen path, so no dialog ever
// opens. The menu opens without blocking, and items are picked by clicking them.
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/Form1.h"
#include "app/MdlOpenFile.h"
#include "app/RichTextBox.h"
#include "app/TextFile.h"

using quillet::Form1;
using quillet::RichTextBox;

namespace {

// The filter is a description, a NUL, a pattern and a closing NUL, all inside the literal; the
// array also ends with the NUL the compiler appends.
constexpr char16_t kFilterText[] = u"文本文件(*.txt)\0*.txt\0";
// Dropping one unit from std::size leaves out only the compiler's terminating NUL, so kFilter
// still ends with the explicit separator and holds the embedded NULs, which fromUtf16 keeps
// because it is given a length.
const QString kFilter = QString::fromUtf16(kFilterText, std::size(kFilterText) - 1);

// One recorded call to the fake file dialog, with its arguments in the order showFileDialog
// receives them; fileDialogArguments compares these fields one by one.
struct DialogCall {
    QWidget* owner;
    std::int16_t mode;
    QString title, initialName, filter, initialDir, defaultExt;
};

// A window whose file dialog returns `chosen` and records how it was called.
struct Window {
    // Temporary folder handed to the form as its program folder, so nothing lands next to the real
    // program; it is removed when the Window dies.
    QTemporaryDir programFolder;
    // Path the fake dialog returns on every call; an empty string is how the tests cancel a
    // dialog, as in cancelChangesNothing.
    QString chosen;
    // Grows by one entry for each dialog request, including cancelled ones, so tests can count
    // requests and check that none were made.
    QList<DialogCall> dialogCalls;
    // Declared last so it is destroyed first, while chosen, dialogCalls and programFolder, which
    // its lambdas reach through this, still exist.
    std::unique_ptr<Form1> form;

    // Both lambdas capture this, so a Window must stay where it was built for as long as its form
    // lives; any other fields of environment pass through unchanged.
    explicit Window(Form1::Environment environment = {}) {
        environment.programFolder = [this] { return programFolder.path(); };
        environment.showFileDialog = [this](QWidget* owner, std::int16_t mode, const QString& title,
                                            const QString& initialName, const QString& filter,
                                            const QString& initialDir, const QString& defaultExt) {
            dialogCalls << DialogCall{owner,  mode,       title,     initialName,
                                      filter, initialDir, defaultExt};
            return chosen;
        };
        // The form is shown and exposed before any test runs, so mouse clicks and menu positions
        // refer to a laid-out window; an unexposed window only logs a warning.
        form = std::make_unique<Form1>(std::move(environment));
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    }
    Form1* operator->() { return form.get(); }
};

// Lists the texts of the visible actions in menu order; hidden actions are left out, which is how
// the tests see which file item a box offers.
QStringList ShownItems(const QMenu* menu) {
    QStringList shown;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible()) shown << action->text();
    }
    return shown;
}

// Releases `button` over the box, as the user would.
void ClickBox(RichTextBox* box, Qt::MouseButton button, QPoint at = QPoint(12, 8)) {
    // Events go to the viewport because that child of a scroll area receives the mouse; the
    // default point (12, 8) lies inside either box.
    QTest::mouseClick(box->viewport(), button, {}, at);
}

// Opens the box's menu with the right button and clicks `item` in it.
bool Choose(Form1& form, RichTextBox* box, QAction* item) {
    ClickBox(box, Qt::RightButton);
    // Checking visibility first keeps the click from landing on a hidden item or a closed menu,
    // where actionGeometry would not place it.
    if (!form.file->isVisible() || !item->isVisible()) return false;
    const QRect place = form.file->actionGeometry(item);
    QTest::mouseClick(form.file, Qt::LeftButton, {}, place.center());
    // A menu that stays open means the click did not trigger the item, so the caller's QVERIFY
    // reports that.
    return !form.file->isVisible();
}

// Start and length are in the box's own positions, which count CR and LF separately, as
// cutAndPaste shows.
void Select(RichTextBox* box, int start, int length) {
    box->SetSelStart(start);
    box->SetSelLength(length);
}

// Closes every message box owned by the form, then runs pending deferred deletions so any box
// queued for deletion is gone before the next step.
void CloseMessages(Form1& form) {
    for (QMessageBox* box : form.findChildren<QMessageBox*>()) box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A file that cannot be opened yields the marker bytes instead of an empty array, so a missing
// file never equals the empty file that roundTrip expects.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// While alive, file permissions apply to this thread even when the tests run as root.
class PermissionsApply {
  public:
    // The header's pid of 0 names the calling thread; if capget does not succeed nothing is
    // changed and the destructor does nothing.
    PermissionsApply() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        // Only the first data word is changed because the three cleared capabilities have numbers
        // below 32; the permitted set stays, so the saved effective set can be restored.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        // changed_ records whether the reduced set took effect, so the destructor restores only
        // what it changed.
        changed_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsApply() {
        if (changed_) syscall(SYS_capset, &header_, saved_);
    }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool changed_ = false;
};

// Files larger than this cannot be written while alive (the write fails like a full disk).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the
        // process, so the program sees a failed write.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        // Only the soft limit moves; the hard limit stays saved_'s, so the destructor can raise it
        // back.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

// Mixes hanzi, pinyin with tone marks, a blank line between CR LF breaks, a tab and U+20000, a
// character outside the BMP that takes a surrogate pair in UTF-16.
const QString kSample = QStringLiteral("中华 Zhōng Huá\r\n\r\n第二行\t𠀀\r\n");

}  // namespace

// -------------------------------------------------------------------------------------------

class ContextMenuTest : public QObject {
    Q_OBJECT
  private slots:
    // The menu is one shared QMenu; what it shows and which box it serves depend on the box that
    // was right-clicked.
    void itemsPerBoxAtPointer() {
        Window w;
        Form1& f = *w.form;
        QCOMPARE(f.file->title(), QStringLiteral("文件"));
        QVERIFY(!f.file->isVisible());

        const QStringList common{QStringLiteral("全选"), QStringLiteral("复制"),
                                 QStringLiteral("剪切"), QStringLiteral("粘贴")};
        // text4 is the source box and gives MenuSource 1 with the import item; text5 is the result
        // box and gives 2 with the export item; the third case reopens from text4 after text5 to
        // show the items switch back.
        const struct {
            RichTextBox* box;
            std::int16_t source;
            QString fileItem;
        } cases[] = {{f.text4, 1, QStringLiteral("导入Txt")},
                     {f.text5, 2, QStringLiteral("导出Txt")},
                     {f.text4, 1, QStringLiteral("导入Txt")}};
        for (const auto& c : cases) {
            const QPoint at(30, 15);
            ClickBox(c.box, Qt::RightButton, at);
            QVERIFY(f.file->isVisible());
            QCOMPARE(f.MenuSource, c.source);
            // Exactly one file item comes before the four clipboard items, so the other box's file
            // item must be hidden.
            QCOMPARE(ShownItems(f.file), QStringList{c.fileItem} + common);
            // The menu's corner is at the pointer.
            QCOMPARE(f.file->pos(), c.box->viewport()->mapToGlobal(at));
            // MenuSource is checked again after hiding, since the clicked item's handler runs
            // after the menu has closed and still needs to know the box.
            f.file->hide();
            QCOMPARE(f.MenuSource, c.source);  // kept after the menu closed
        }
    }

    // Left and middle buttons on each box, so both MouseUp paths are checked for ignoring them.
    void otherButtonsOpenNothing_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("left, source box") << Qt::LeftButton << false;
        QTest::newRow("middle, source box") << Qt::MiddleButton << false;
        QTest::newRow("left, result box") << Qt::LeftButton << true;
        QTest::newRow("middle, result box") << Qt::MiddleButton << true;
    }
    void otherButtonsOpenNothing() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, resultBox);
        Window w;
        Form1& f = *w.form;
        f.text4->SetText(QStringLiteral("源"));
        f.text5->SetText(QStringLiteral("Yuán"));
        ClickBox(f.text4, button);
        ClickBox(f.text5, button);
        QVERIFY(!f.file->isVisible());
        // With no right click yet MenuSource stays 0, the value that means no box is named.
        QCOMPARE(f.MenuSource, std::int16_t(0));

        // After the menu has been opened from the other box, MenuSource keeps naming it.
        RichTextBox* other = resultBox ? f.text4 : f.text5;
        // Right-clicking the other box first gives MenuSource a non-zero value, so the check below
        // tells an ignored click from one that resets it.
        ClickBox(other, Qt::RightButton);
        f.file->hide();
        const std::int16_t before = f.MenuSource;
        ClickBox(resultBox ? f.text5 : f.text4, button);
        QVERIFY(!f.file->isVisible());
        QCOMPARE(f.MenuSource, before);
    }

    // During a run the source box is locked, so its menu stays shut; the result box's menu
    // works on what the result box holds at that moment, export included.
    void duringRun() {
        // The fake conversion waits until release is set, calling yield about every millisecond,
        // and gives up with nullopt when yield returns false; this keeps the run going for as long
        // as the test needs.
        std::atomic<bool> release{false};
        Form1::Environment environment;
        environment.convert = [&release](
                                  auto&&, auto&&, std::u16string_view,
                                  const quillet::YieldFn& yield) -> std::optional<std::u16string> {
            while (!release) {
                if (!yield()) return std::nullopt;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return u"Xīn";
        };
        Window w(std::move(environment));
        Form1& f = *w.form;
        QTemporaryDir dir;
        // Export during the run writes here.
        w.chosen = dir.filePath(QStringLiteral("run.txt"));
        f.text4->SetText(QStringLiteral("新"));
        f.text5->SetText(QStringLiteral("Jiù"));
        QSignalSpy ended(&f, &Form1::ConversionEnded);
        f.Command1->click();
        QVERIFY(f.IsConverting());

        // A real right click on the locked source box opens nothing; the handlers are then called
        // directly so the lock is checked in them too, not only in the widget's event delivery.
        ClickBox(f.text4, Qt::RightButton);
        f.text4_MouseUp(Qt::RightButton, {}, 100, 100);
        QVERIFY(!f.file->isVisible());
        QCOMPARE(f.MenuSource, std::int16_t(0));
        f.ImpTxt_Click();
        // The import handler, called with no menu and during a run, asks for no dialog at all.
        QVERIFY(w.dialogCalls.isEmpty());

        QApplication::clipboard()->clear();
        // The result box's menu still works mid-run and names box 2.
        QVERIFY(Choose(f, f.text5, f.all));
        QCOMPARE(f.MenuSource, std::int16_t(2));
        QVERIFY(Choose(f, f.text5, f.copy));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Jiù"));
        QVERIFY(Choose(f, f.text5, f.ToTxt));
        // Export writes the result box's current text, as a UTF-8 BOM followed by UTF-8, while the
        // conversion is still going.
        QCOMPARE(ReadFile(w.chosen), "\xEF\xBB\xBF" + QStringLiteral("Jiù").toUtf8());
        QVERIFY(f.IsConverting());

        release = true;
        // Once released, the fake returns its text; waiting up to a minute for ConversionEnded
        // lets the run finish before its outcome is checked.
        QVERIFY(ended.wait(60000));
        // The finished run replaces the result box's text and leaves the source box as it was.
        QCOMPARE(f.text5->Text(), QStringLiteral("Xīn"));
        QCOMPARE(f.text4->Text(), QStringLiteral("新"));
    }

    // Even with a tooltip set by hand, a ToolTip help event sent to either box shows nothing, so
    // the boxes must swallow that event.
    void noTooltips() {
        Window w;
        Form1& f = *w.form;
        for (RichTextBox* box : {f.text4, f.text5}) {
            QVERIFY(box->toolTip().isEmpty());
            box->setToolTip(QStringLiteral("tip"));
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &help);
            QVERIFY(!QToolTip::isVisible());
        }
    }
};

// -------------------------------------------------------------------------------------------

class ClipboardTest : public QObject {
    Q_OBJECT
  private:
    QClipboard* clipboard() { return QApplication::clipboard(); }

  private slots:
    // Copy and cut, each on both boxes, with an empty selection.
    void copyOrCutNothingSelectedEmptiesClipboard_data() {
        QTest::addColumn<bool>("cutting");
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("copy, source box") << false << false;
        QTest::newRow("cut, source box") << true << false;
        QTest::newRow("copy, result box") << false << true;
        QTest::newRow("cut, result box") << true << true;
    }
    void copyOrCutNothingSelectedEmptiesClipboard() {
        QFETCH(bool, cutting);
        QFETCH(bool, resultBox);
        Window w;
        Form1& f = *w.form;
        RichTextBox* box = resultBox ? f.text5 : f.text4;
        box->SetText(QStringLiteral("abc"));
        // Length 0 puts the caret at position 1 with nothing selected.
        Select(box, 1, 0);
        // A non-empty clipboard beforehand shows that copy or cut with nothing selected empties
        // it, not merely leaves it alone.
        clipboard()->setText(QStringLiteral("earlier"));
        QVERIFY(Choose(f, box, cutting ? f.cut : f.copy));
        QVERIFY(clipboard()->text().isEmpty());
        QCOMPARE(box->Text(), QStringLiteral("abc"));
        // A later paste inserts nothing.
        QVERIFY(Choose(f, box, f.seltext));
        QCOMPARE(box->Text(), QStringLiteral("abc"));
        // Pasting from an empty clipboard with no selection changes nothing and shows no message.
        QVERIFY(f.LastMessage().isEmpty());
    }

    void cutAndPaste_data() {
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("source box") << false;
        QTest::newRow("result box") << true;
    }
    void cutAndPaste() {
        QFETCH(bool, resultBox);
        Window w;
        Form1& f = *w.form;
        RichTextBox* box = resultBox ? f.text5 : f.text4;
        box->SetText(QStringLiteral("Zhōng\r\nGuó"));
        // Positions in "Zhōng\r\nGuó": n is 3, g 4, CR 5, LF 6, G 7, so four characters from 3
        // take "ng\r\nG" and leave "Zhō" and "uó".
        Select(box, 3, 4);  // "ng", the line break, "G"
        QVERIFY(Choose(f, box, f.cut));
        QCOMPARE(clipboard()->text(), QStringLiteral("ng\r\nG"));
        QCOMPARE(box->Text(), QStringLiteral("Zhōuó"));
        // "Zhōuó" has length 5, so the caret goes to its end and the paste appends.
        Select(box, 5, 0);
        QVERIFY(Choose(f, box, f.seltext));
        QCOMPARE(box->Text(), QStringLiteral("Zhōuóng\r\nG"));
        QCOMPARE(clipboard()->text(), QStringLiteral("ng\r\nG"));  // paste keeps it
    }

    // A paste with an empty clipboard still removes the selection: "bc" in "abcd" is taken out,
    // leaving "ad"; with no selection the box stays as it is.
    void pasteEmptyClipboardDeletesSelection() {
        Window w;
        Form1& f = *w.form;
        f.text4->SetText(QStringLiteral("abcd"));
        clipboard()->clear();
        Select(f.text4, 1, 2);
        QVERIFY(Choose(f, f.text4, f.seltext));
        QCOMPARE(f.text4->Text(), QStringLiteral("ad"));
        Select(f.text4, 1, 0);
        QVERIFY(Choose(f, f.text4, f.seltext));
        QCOMPARE(f.text4->Text(), QStringLiteral("ad"));
    }

    void selectAll() {
        Window w;
        Form1& f = *w.form;
        QVERIFY(Choose(f, f.text4, f.all));
        // Select all in an empty box gives an empty selection at 0.
        QCOMPARE(f.text4->textCursor().selectionStart(), 0);
        QCOMPARE(f.text4->textCursor().selectionEnd(), 0);

        f.text5->SetText(QStringLiteral("一\r\n二\r\n"));
        clipboard()->setText(QStringLiteral("kept"));
        QVERIFY(Choose(f, f.text5, f.all));
        // The selection covers the whole text, CR LF breaks included.
        QCOMPARE(f.text5->SelText(), f.text5->Text());
        QCOMPARE(clipboard()->text(), QStringLiteral("kept"));  // select all leaves it alone
    }

    // Copies the whole result box and pastes it over the whole source box, so tabs and CR LF
    // breaks must survive the clipboard unchanged.
    void copyResultPasteIntoSource() {
        Window w;
        Form1& f = *w.form;
        const QString result = QStringLiteral("Zhōng\tGuó\t\r\n中\t国\t");
        f.text5->SetText(result);
        f.text4->SetText(QStringLiteral("旧"));
        QVERIFY(Choose(f, f.text5, f.all));
        QVERIFY(Choose(f, f.text5, f.copy));
        QVERIFY(Choose(f, f.text4, f.all));
        QVERIFY(Choose(f, f.text4, f.seltext));
        QCOMPARE(f.text4->Text(), result);
        QCOMPARE(f.text5->Text(), result);
    }

    // With no box named (the menu never opened), copy and cut only clear the clipboard.
    void noBoxNamed() {
        // The handlers are called without the menu ever opening, so MenuSource is still 0.
        Window w;
        Form1& f = *w.form;
        f.text4->SetText(QStringLiteral("abc"));
        Select(f.text4, 0, 3);
        clipboard()->setText(QStringLiteral("x"));
        f.copy_Click();
        QVERIFY(clipboard()->text().isEmpty());
        clipboard()->setText(QStringLiteral("x"));
        f.cut_Click();
        QVERIFY(clipboard()->text().isEmpty());
        f.seltext_Click();
        f.all_Click();
        // Paste and select all do nothing here: the text is unchanged and the earlier selection of
        // all three characters is still in place, so cut removed nothing.
        QCOMPARE(f.text4->Text(), QStringLiteral("abc"));
        QCOMPARE(f.text4->SelText(), QStringLiteral("abc"));
    }

    // The order of the clipboard calls, and a clipboard that fails or throws.
    void orderAndFailures() {
        // Every clipboard call the form makes is logged here; failing switches the fake so clear
        // throws, put reports failure and read returns nothing.
        QStringList calls;
        bool failing = false;
        quillet::ClipboardAccess fake;
        fake.clear = [&] {
            calls << QStringLiteral("clear");
            if (failing) throw std::runtime_error("busy");
        };
        fake.put = [&](const QString& text) {
            calls << QStringLiteral("put ") + text;
            return !failing;
        };
        fake.read = [&]() -> std::optional<QString> {
            calls << QStringLiteral("read");
            if (failing) return std::nullopt;
            return QStringLiteral("P");
        };
        Form1::Environment environment;
        environment.clipboard = fake;
        Window w(std::move(environment));
        Form1& f = *w.form;
        f.text4->SetText(QStringLiteral("abcd"));

        // Copy gives clear, put; cut gives clear, put, then removes "bc", leaving "ad"; paste
        // gives read and inserts "P" at the caret, making "aPd"; select all adds no call. That
        // yields the five entries compared below.
        Select(f.text4, 1, 2);
        QVERIFY(Choose(f, f.text4, f.copy));
        QVERIFY(Choose(f, f.text4, f.cut));
        QCOMPARE(f.text4->Text(), QStringLiteral("ad"));
        QVERIFY(Choose(f, f.text4, f.seltext));
        QCOMPARE(f.text4->Text(), QStringLiteral("aPd"));
        QVERIFY(Choose(f, f.text4, f.all));
        QCOMPARE(calls, (QStringList{"clear", "put bc", "clear", "put bc", "read"}));
        QVERIFY(f.LastMessage().isEmpty());

        // Failing: cut keeps the selection and says so; paste works as with an empty
        // clipboard and says so.
        failing = true;
        // Selects the "P" at position 1 of "aPd".
        Select(f.text4, 1, 1);
        QVERIFY(Choose(f, f.text4, f.copy));
        // A clear that throws is caught, and copy reports it in a message about the clipboard.
        QVERIFY(f.LastMessage().contains(QStringLiteral("剪贴板")));
        CloseMessages(f);
        QVERIFY(Choose(f, f.text4, f.cut));
        // The cut could not reach the clipboard, so the "P" stays and the message says nothing was
        // cut.
        QCOMPARE(f.text4->Text(), QStringLiteral("aPd"));
        QVERIFY(f.LastMessage().contains(QStringLiteral("没有剪掉")));
        CloseMessages(f);
        QVERIFY(Choose(f, f.text4, f.seltext));
        // A read that returns nothing is handled like an empty clipboard: the selected "P" is
        // removed, leaving "ad", and a message says the clipboard could not be read.
        QCOMPARE(f.text4->Text(), QStringLiteral("ad"));
        QVERIFY(f.LastMessage().contains(QStringLiteral("无法读取剪贴板")));
        CloseMessages(f);
    }

    // Ctrl+A, C, V and X go through the boxes' own key handling and the real clipboard, not
    // through the menu; two pastes double the text, then select all and cut empty the box.
    void keyboardShortcutsInBoxes() {
        Window w;
        Form1& f = *w.form;
        f.text5->SetText(QStringLiteral("Pīn Yīn"));
        f.text5->setFocus();
        QTest::keyClick(f.text5, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.text5, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard()->text(), QStringLiteral("Pīn Yīn"));
        f.text4->setFocus();
        QTest::keyClick(f.text4, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(f.text4, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.text4->Text(), QStringLiteral("Pīn YīnPīn Yīn"));
        QTest::keyClick(f.text4, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.text4, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(f.text4->Text().isEmpty());
        QCOMPARE(clipboard()->text(), QStringLiteral("Pīn YīnPīn Yīn"));
    }
};

// -------------------------------------------------------------------------------------------

class ImportTest : public QObject {
    Q_OBJECT
  private slots:
    // chosen is left empty, so both dialogs are cancelled and only their arguments matter.
    void fileDialogArguments() {
        Window w;
        Form1& f = *w.form;
        QVERIFY(Choose(f, f.text4, f.ImpTxt));
        QVERIFY(Choose(f, f.text5, f.ToTxt));
        QCOMPARE(w.dialogCalls.size(), 2);
        const DialogCall& open = w.dialogCalls[0];
        // The owner is the form itself, mode 1 opens an existing file and mode 2 saves one; each
        // title matches its menu item text.
        QCOMPARE(open.owner, static_cast<QWidget*>(&f));
        QCOMPARE(open.mode, std::int16_t(1));
        QCOMPARE(open.title, QStringLiteral("导入Txt"));
        QCOMPARE(open.initialName, QString());
        QCOMPARE(open.filter, kFilter);
        QCOMPARE(open.initialDir, QString());
        QCOMPARE(open.defaultExt, QStringLiteral("txt"));
        const DialogCall& save = w.dialogCalls[1];
        QCOMPARE(save.owner, static_cast<QWidget*>(&f));
        QCOMPARE(save.mode, std::int16_t(2));
        QCOMPARE(save.title, QStringLiteral("导出Txt"));
        QCOMPARE(save.initialName, QStringLiteral("转换成果"));
        QCOMPARE(save.filter, kFilter);
        QCOMPARE(save.initialDir, QString());
        QCOMPARE(save.defaultExt, QStringLiteral("txt"));

        // The dialog offers one entry that matches *.txt only.
        QCOMPARE(quillet::FileDialogNameFilters(kFilter),
                 QStringList{QStringLiteral("文本文件(*.txt)")});

        // The dialogs as ShowFileDialog sets them up (not shown).
        QFileDialog openDialog(&f);
        // PrepareFileDialog is given the recorded arguments and builds a dialog that is never
        // shown, so its settings can be read back.
        quillet::PrepareFileDialog(openDialog, 1, open.title, open.initialName, open.filter,
                                   open.initialDir, open.defaultExt);
        QCOMPARE(openDialog.windowTitle(), QStringLiteral("导入Txt"));
        QCOMPARE(openDialog.acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(openDialog.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(openDialog.nameFilters(), QStringList{QStringLiteral("文本文件(*.txt)")});

        QTemporaryDir dir;
        QFileDialog saveDialog(&f);
        // A real folder replaces the empty initial dir so selectedFiles returns a full path that
        // can be compared.
        quillet::PrepareFileDialog(saveDialog, 2, save.title, save.initialName, save.filter,
                                   dir.path(), save.defaultExt);
        QCOMPARE(saveDialog.windowTitle(), QStringLiteral("导出Txt"));
        QCOMPARE(saveDialog.acceptMode(), QFileDialog::AcceptSave);
        // Overwrite confirmation stays on, as the DontConfirmOverwrite option is not set.
        QVERIFY(!saveDialog.testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(saveDialog.parentWidget(), static_cast<QWidget*>(&f));
        // The initial name, accepted unchanged, gets the default extension.
        QCOMPARE(saveDialog.selectedFiles(),
                 QStringList{dir.filePath(QStringLiteral("转换成果.txt"))});
    }

    // Each row is the file's bytes and the text the source box must show after import.
    void replacesSourceBox_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray utf8 = kSample.toUtf8();
        QTest::newRow("UTF-8") << utf8 << kSample;
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + utf8 << kSample;
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        // Each UTF-16 code unit of kSample is written low byte first for LE and high byte first
        // for BE, after the matching BOM; U+20000 goes in as its two surrogate units.
        for (QChar c : kSample) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("UTF-16 LE with BOM") << le << kSample;
        QTest::newRow("UTF-16 BE with BOM") << be << kSample;
        // 中文, CR LF, "Zhōng", and U+20000, which only GB18030's four-byte form holds.
        QTest::newRow("GB18030") << QByteArray("\xD6\xD0\xCE\xC4\r\nZh\xA8\xADng \x95\x32\x82\x36")
                                 << QStringLiteral("中文\r\nZhōng 𠀀");
        // Bare LF breaks are turned into CR LF, so "a\nb\n" shows as "a\r\nb\r\n".
        QTest::newRow("LF line breaks") << QByteArray("a\nb\n") << QStringLiteral("a\r\nb\r\n");
        // An empty file empties the box instead of being refused.
        QTest::newRow("empty file") << QByteArray() << QString();
    }
    void replacesSourceBox() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Window w;
        Form1& f = *w.form;
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("来源.txt"));
        QVERIFY(WriteFile(w.chosen, bytes));
        // Old content with a CR LF break must be replaced whole, not appended to.
        f.text4->SetText(QStringLiteral("old\r\ncontent"));
        QVERIFY(Choose(f, f.text4, f.ImpTxt));
        QCOMPARE(f.text4->Text(), text);
        QVERIFY(f.LastMessage().isEmpty());
    }

    void cancelChangesNothing() {
        Window w;
        Form1& f = *w.form;
        f.text4->SetText(QStringLiteral("源"));
        f.text5->SetText(QStringLiteral("Yuán"));
        // An empty return from the dialog is a cancel.
        w.chosen.clear();
        QVERIFY(Choose(f, f.text4, f.ImpTxt));
        QVERIFY(Choose(f, f.text5, f.ToTxt));
        // Both dialogs were still asked for; cancelling either leaves both boxes as they were and
        // shows no message.
        QCOMPARE(w.dialogCalls.size(), 2);
        QCOMPARE(f.text4->Text(), QStringLiteral("源"));
        QCOMPARE(f.text5->Text(), QStringLiteral("Yuán"));
        QVERIFY(f.LastMessage().isEmpty());
    }

    // Each refusal leaves the source box as it was and tells the user why.
    void refused_data() {
        // why is a word that must appear in the refusal message, telling the kinds of refusal
        // apart.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        // Explicit lengths keep the embedded NUL bytes, which a plain C string would cut off.
        QTest::newRow("binary (PNG)")
            << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20) << "二进制";
        QTest::newRow("NUL in text") << QByteArray("abc\0def", 7) << "二进制";
        QTest::newRow("UTF-16 without BOM") << QByteArray("a\0b\0-N", 6) << "BOM";
        QTest::newRow("control characters") << QByteArray("ab\x01\x02\x03") << "二进制";
        QTest::newRow("Latin-1") << QByteArray("caf\xE9 au lait") << "编码";
        QTest::newRow("GB18030 user-defined area") << QByteArray("\xAA\xA1\xAA\xA2") << "编码";
        QTest::newRow("odd-length UTF-16") << QByteArray("\xFF\xFE\x2D\x4E\x2D") << "编码";
        QTest::newRow("UTF-16 lone surrogate")
            << QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6) << "编码";
    }
    // After each refusal the message must also name the file by its native path and carry the
    // fixed notice checked last.
    void refused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        Window w;
        Form1& f = *w.form;
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("in.txt"));
        QVERIFY(WriteFile(w.chosen, bytes));
        f.text4->SetText(QStringLiteral("keep"));
        QVERIFY(Choose(f, f.text4, f.ImpTxt));
        QCOMPARE(f.text4->Text(), QStringLiteral("keep"));
        QVERIFY2(f.LastMessage().contains(why), qPrintable(f.LastMessage()));
        // toNativeSeparators matches the form of the path the message shows.
        QVERIFY(f.LastMessage().contains(QDir::toNativeSeparators(w.chosen)));
        QVERIFY(f.LastMessage().contains(QStringLiteral("待转换内容没有改动")));
    }

    // kind picks how the chosen path is set up below; missing creates nothing at all.
    void unreadableOrMissing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("too large") << "large"
                                   << "太大";
        QTest::newRow("no permission") << "unreadable"
                                       << "无法读取";
        QTest::newRow("missing") << "missing"
                                 << "不存在";
        QTest::newRow("folder") << "folder"
                                << "文件夹";
    }
    void unreadableOrMissing() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        Window w;
        Form1& f = *w.form;
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("in.txt"));
        if (kind == "large") {
            QFile file(w.chosen);  // sparse: quick to make, never read
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Growing the file to one byte over kMaxTextFileBytes makes it just too large without
            // writing its contents.
            QVERIFY(file.resize(quillet::kMaxTextFileBytes + 1));
        } else if (kind == "unreadable") {
            QVERIFY(WriteFile(w.chosen, "text"));
            // Owner write only, so opening for reading is denied unless the process can bypass
            // file permissions.
            QVERIFY(QFile::setPermissions(w.chosen, QFile::WriteOwner));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in.txt")));
        }
        f.text4->SetText(QStringLiteral("keep"));
        {
            // Inside this scope even root is held to file permissions; the probe open below skips
            // the row when the file is still readable.
            PermissionsApply permissions;
            if (kind == "unreadable" && QFile(w.chosen).open(QIODevice::ReadOnly)) {
                QSKIP("file permissions do not apply to this process");
            }
            // The import runs while the permissions still apply; the capabilities come back when
            // the scope ends.
            QVERIFY(Choose(f, f.text4, f.ImpTxt));
        }
        QCOMPARE(f.text4->Text(), QStringLiteral("keep"));
        QVERIFY2(f.LastMessage().contains(why), qPrintable(f.LastMessage()));
        QVERIFY(f.LastMessage().contains(QStringLiteral("待转换内容没有改动")));
    }
};

// -------------------------------------------------------------------------------------------

class ExportTest : public QObject {
    Q_OBJECT
  private slots:
    // Each text is exported from the result box and then imported into the source box.
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("pinyin with hanzi") << QStringLiteral("Zhōng\tGuó\t\r\n中\t国\t\r\n");
        QTest::newRow("sample") << kSample;
        QTest::newRow("empty") << QString();
    }
    void roundTrip() {
        QFETCH(QString, text);
        Window w;
        Form1& f = *w.form;
        QTemporaryDir dir;
        w.chosen = dir.filePath(QStringLiteral("转换成果.txt"));
        // An existing longer file at the chosen path must be replaced, not appended to or kept
        // beside the new one.
        QVERIFY(WriteFile(w.chosen, QByteArray(5000, 'x')));  // replaced
        f.text5->SetText(text);
        QVERIFY(Choose(f, f.text5, f.ToTxt));
        QVERIFY(f.LastMessage().isEmpty());
        // A non-empty text is written as a UTF-8 BOM followed by UTF-8 with the box's CR LF
        // breaks; an empty text gives a file of zero bytes with no BOM.
        const QByteArray expected =
            text.isEmpty() ? QByteArray() : "\xEF\xBB\xBF" + text.toUtf8();  // CR LF as in the box
        QCOMPARE(ReadFile(w.chosen), expected);
        QCOMPARE(f.text5->Text(), text);
        // Only the target file is left in the folder, so no temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"转换成果.txt"});

        // Importing the file back must give the exported text unchanged.
        QVERIFY(Choose(f, f.text4, f.ImpTxt));
        QCOMPARE(f.text4->Text(), text);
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
    // Four ways for the export to fail; after each, the earlier file, the folder listing, the
    // result box and the message are checked the same way.
    void failureKeepsEarlierFile() {
        QFETCH(QString, kind);
        Window w;
        Form1& f = *w.form;
        QTemporaryDir dir;
        const QString earlier = dir.filePath(QStringLiteral("转换成果.txt"));
        QVERIFY(WriteFile(earlier, "earlier"));
        // missing points into folders that do not exist, folder points at the folder itself, and
        // the other two overwrite the earlier file.
        w.chosen = kind == "missing"  ? dir.filePath(QStringLiteral("no/such/转换成果.txt"))
                   : kind == "folder" ? dir.path()
                                      : earlier;
        // U+62FC takes three bytes in UTF-8, so 20000 of them plus the 3-byte BOM come to 60003
        // bytes, far over the 4096-byte limit of the full row.
        const QString text = QString(20000, QChar(0x62FC));  // "拼" × 20000
        f.text5->SetText(text);
        {
            PermissionsApply permissions;
            std::optional<FileSizeLimit> limit;
            if (kind == "readonly") {
                // Read and search only, so no new file can be made in the folder, a temporary one
                // included.
                QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
                // If a probe file can still be made, permissions are not enforced; write access
                // goes back before skipping so the temporary folder can still be removed.
                if (QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)) {
                    QFile::setPermissions(dir.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    QSKIP("file permissions do not apply to this process");
                }
            } else if (kind == "full") {
                // Writes past 4096 bytes then fail, as on a full disk.
                limit.emplace(4096);
            }
            QVERIFY(Choose(f, f.text5, f.ToTxt));
        }
        // Write access is restored for every row, so the folder can be listed, read and removed
        // afterwards.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(ReadFile(earlier), QByteArray("earlier"));
        // Only the earlier file is listed, so a failed write leaves no partial or temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"转换成果.txt"});
        QCOMPARE(f.text5->Text(), text);
        QVERIFY2(f.LastMessage().contains(QStringLiteral("无法导出")), qPrintable(f.LastMessage()));
        QVERIFY(f.LastMessage().contains(QDir::toNativeSeparators(w.chosen)));
    }
};

// -------------------------------------------------------------------------------------------

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Fixes the logical DPI at 96 for every suite.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH

    // The first argument, when it names a suite, picks that suite; the rest go to Qt Test.
    QString only;
    std::vector<char*> args(argv, argv + argc);
    // A first argument that does not start with '-' is taken as a suite name and removed, so Qt
    // Test never sees it; all other arguments go to each suite that runs.
    if (argc > 1 && argv[1][0] != '-') {
        only = QString::fromLocal8Bit(argv[1]);
        args.erase(args.begin() + 1);
    }
    ContextMenuTest contextMenu;
    ClipboardTest clipboard;
    ImportTest import;
    ExportTest exportTest;
    const std::pair<const char*, QObject*> suites[] = {{"ContextMenu", &contextMenu},
                                                       {"Clipboard", &clipboard},
                                                       {"Import", &import},
                                                       {"Export", &exportTest}};
    int failures = 0;
    bool ran = false;
    // Each suite runs in its own qExec call with the same arguments; qExec returns that suite's
    // failure count, and the counts are summed.
    for (const auto& [name, suite] : suites) {
        if (!only.isEmpty() && only != QLatin1String(name)) continue;
        ran = true;
        failures += QTest::qExec(suite, static_cast<int>(args.size()), args.data());
    }
    // A name that matches no suite runs nothing and exits with 2, so a mistyped name is not
    // counted as a pass.
    if (!ran) {
        qWarning("no suite named %s", qPrintable(only));
        return 2;
    }
    return failures;
}

#include "tst_menu.moc"
