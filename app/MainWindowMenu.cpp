// The context menu of the two boxes: opening it, the clipboard commands, import and export.
#include <QDir>
#include <QFileInfo>
#include <QFutureSynchronizer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>
#include <climits>

#include "app/Clipboard.h"
#include "app/Fonts.h"
#include "app/HtmlFile.h"
#include "app/MainWindow.h"
#include "app/PageSettingsDialog.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "app/RubyPrinter.h"
#include "app/TextFile.h"

namespace quillet {

namespace {

// The file dialogs' name filters: their own first, then every file.
QStringList TextFileFilters() { return {MainWindow::tr("文本文件(*.txt)"), AllFilesFilter()}; }
QStringList HtmlFileFilters() {
    return {MainWindow::tr("网页文件(*.html *.htm)"), AllFilesFilter()};
}

// A file dialog; MainWindow::ChooseFile sets its folder.
FileDialogRequest FileRequest(FileDialogMode mode, const QString& title, const QString& initialName,
                              const QStringList& nameFilters, const QString& defaultSuffix) {
    FileDialogRequest request;
    request.mode = mode;
    request.title = title;
    request.initialName = initialName;
    request.nameFilters = nameFilters;
    request.defaultSuffix = defaultSuffix;
    return request;
}

// Files and results above these sizes are read or written on a worker thread, so that the
// window keeps answering; smaller ones take a few milliseconds and are done at once.
constexpr qint64 kImportInBackgroundBytes = 1 << 20;
constexpr qsizetype kExportInBackgroundChars = 1'000'000;

QString ImportProblem(const QString& path, const QString& reason) {
    return MainWindow::tr("无法导入“%1”。\n\n%2\n\n待转换内容没有改动。")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString ExportProblem(const QString& path, const QString& reason) {
    return MainWindow::tr(
               "无法导出到“%1”。\n\n%2\n\n同名的旧文件（如果有）没有改动，"
               "转换后内容仍在窗口里。")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString MainWindow::ChooseFile(FileDialogRequest request) {
    request.initialFolder = folders_->Folder();
    const QString path = environment_.showFileDialog(this, request);
    folders_->Remember(path);
    return path;
}

void MainWindow::CreateMenu() {
    contextMenu_ = new QMenu(tr("文件"), this);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    contextMenu_->setFont(SongFont(9));  // not the window's own bold italic
    auto item = [this](const char* name, const QString& caption, void (MainWindow::*slot)()) {
        QAction* action = contextMenu_->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    exportTextAction_ = item("exportTextAction", tr("导出Txt"), &MainWindow::exportText);
    importTextAction_ = item("importTextAction", tr("导入Txt"), &MainWindow::importText);
    selectAllAction_ = item("selectAllAction", tr("全选"), &MainWindow::selectAll);
    copyAction_ = item("copyAction", tr("复制"), &MainWindow::copy);
    cutAction_ = item("cutAction", tr("剪切"), &MainWindow::cut);
    pasteAction_ = item("pasteAction", tr("粘贴"), &MainWindow::paste);
    exportWebPageAction_ = item("exportWebPageAction", tr("导出网页"), &MainWindow::exportWebPage);
    printAction_ = item("printAction", tr("打印…"), &MainWindow::print);
    changeReadingAction_ = item("changeReadingAction", tr("改读音…"), &MainWindow::changeReading);
    changeReadingAction_->setShortcut(QKeySequence(Qt::Key_F2));
    changeReadingAction_->setShortcutContext(Qt::WidgetShortcut);  // F2 goes by the box's filter
    userDictionaryAction_ =
        item("userDictionaryAction", tr("用户词典…"), &MainWindow::editUserDictionary);
    convertNamesAction_ = item("convertNamesAction", tr("按姓名转换"), &MainWindow::convertNames);
    pageSettingsAction_ =
        item("pageSettingsAction", tr("页面设置…"), &MainWindow::editPageSettings);
}

// A right-click opens the box's context menu with its top-left corner at the pointer. The
// menu does not block: the window's events, a run's progress included, go on while it is up,
// and the chosen item's slot runs when the user picks it.
void MainWindow::BoxMouseUp(TextBox* box, Qt::MouseButton button, QPoint at) {
    if (button != Qt::RightButton) return;
    // A locked box (the source box during a run) raises no mouse events, and the menu stays
    // shut.
    if (!box->Enabled()) return;
    menuBox_ = box;
    const bool fromResult = box == resultBox_;
    exportTextAction_->setVisible(fromResult);
    exportWebPageAction_->setVisible(fromResult);
    printAction_->setVisible(fromResult);
    changeReadingAction_->setVisible(fromResult);
    userDictionaryAction_->setVisible(fromResult);
    pageSettingsAction_->setVisible(fromResult);
    importTextAction_->setVisible(!fromResult);
    convertNamesAction_->setVisible(!fromResult);
    contextMenu_->popup(box->Widget()->mapToGlobal(at));
}

void MainWindow::selectAll() {
    TextBox* box = menuBox_;
    if (!box) return;
    box->SetSelStart(0);
    box->SetSelLength(static_cast<int>(qMin<qsizetype>(box->Text().size(), INT_MAX)));
}

namespace {

// The busy cursor, at once, while a long text goes to the clipboard.
class BusyCursor {
  public:
    BusyCursor() {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::sendPostedEvents();
    }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void MainWindow::copy() {
    TryClear(environment_.clipboard);
    TextBox* box = menuBox_;
    if (!box) return;
    bool put = false;
    {
        const BusyCursor busy;
        put = TryPut(environment_.clipboard, WithClipboardLineEnds(box->SelText()));
    }
    if (!put) {
        ShowMessage(
            tr("无法把选中的文字放到剪贴板上（剪贴板也许正被别的程序占用）。"
               "请再试一次。"));
    }
}

void MainWindow::cut() {
    TryClear(environment_.clipboard);
    TextBox* box = menuBox_;
    if (!box) return;
    // Locked during a run.
    if (!box->Enabled()) return;
    bool put = false;
    {
        const BusyCursor busy;
        put = TryPut(environment_.clipboard, WithClipboardLineEnds(box->SelText()));
    }
    if (!put) {
        // The selection stays where it is: removing it now would lose it.
        ShowMessage(
            tr("无法把选中的文字放到剪贴板上（剪贴板也许正被别的程序占用）。"
               "文字没有剪掉，请再试一次。"));
        return;
    }
    box->SetSelText(QString());
}

void MainWindow::paste() {
    TextBox* box = menuBox_;
    if (!box || !box->Enabled()) return;
    const std::optional<QString> text = TryRead(environment_.clipboard);
    // A clipboard that cannot be read counts as an empty one.
    box->SetSelText(text.value_or(QString()));
    if (!text) {
        ShowMessage(
            tr("无法读取剪贴板，按空剪贴板粘贴：选中的文字已被删除。"
               "按 Ctrl+Z 可以撤销。"));
    }
}

void MainWindow::importText() {
    // Locked during a run.
    if (!sourceBox_->isEnabled()) return;
    const QString path = ChooseFile(FileRequest(FileDialogMode::Open, tr("导入Txt"), QString(),
                                                TextFileFilters(), QStringLiteral("txt")));
    if (path.isEmpty() || !sourceBox_->isEnabled()) return;
    // Files that are refused for their size are refused at once.
    const qint64 bytes = QFileInfo(path).size();
    if (bytes < kImportInBackgroundBytes || bytes > kMaxTextFileBytes) {
        if (const std::optional<QString> problem = sourceBox_->LoadFile(path)) {
            ShowMessage(ImportProblem(path, *problem));
        }
        return;
    }
    // The source box and the convert command stay locked until the file is in.
    importing_ = true;
    sourceBox_->SetEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    using Watcher = QFutureWatcher<RichTextBox::PreparedFile>;
    auto* watcher = new Watcher(this);
    connect(watcher, &Watcher::finished, this, [this, watcher, path] {
        QGuiApplication::restoreOverrideCursor();
        RichTextBox::PreparedFile prepared = watcher->future().takeResult();
        watcher->deleteLater();
        importing_ = false;
        sourceBox_->SetEnabled(true);
        if (prepared.content) {
            sourceBox_->SetPreparedText(std::move(prepared.content));
        } else {
            ShowMessage(ImportProblem(path, prepared.problem));
        }
    });
    watcher->setFuture(QtConcurrent::run(&RichTextBox::PrepareFile, path, sourceBox_->font(),
                                         sourceBox_->document()->defaultTextOption()));
}

void MainWindow::exportText() {
    const QString path = ChooseFile(FileRequest(FileDialogMode::Save, tr("导出Txt"), tr("转换成果"),
                                                TextFileFilters(), QStringLiteral("txt")));
    if (path.isEmpty()) return;
    if (resultBox_->Text().size() < kExportInBackgroundChars) {
        if (const std::optional<QString> problem = resultBox_->SaveFile(path)) {
            ShowMessage(ExportProblem(path, *problem));
        }
        return;
    }
    // A long result is written from a snapshot of the box's text on a worker thread.
    using Watcher = QFutureWatcher<std::optional<QString>>;
    auto* watcher = new Watcher(this);
    connect(watcher, &Watcher::finished, this, [this, watcher, path] {
        const std::optional<QString> problem = watcher->result();
        watcher->deleteLater();
        if (problem) ShowMessage(ExportProblem(path, *problem));
    });
    watcher->setFuture(resultBox_->SaveFileInBackground(path));
}

namespace {

QString NothingConverted(const QString& command) {
    return MainWindow::tr("还没有转换过。请先在上面的框里输入或导入汉字，按“转换”，再%1。")
        .arg(command);
}

QString PrintProblem(const QString& reason) {
    return MainWindow::tr("无法打印。\n\n%1\n\n转换后内容仍在窗口里。").arg(reason);
}

}  // namespace

void MainWindow::exportWebPage() {
    if (!last_ || !passes_) {
        ShowMessage(NothingConverted(tr("导出网页")));
        return;
    }
    const QString path =
        ChooseFile(FileRequest(FileDialogMode::Save, tr("导出网页"), tr("转换成果"),
                               HtmlFileFilters(), QStringLiteral("html")));
    if (path.isEmpty()) return;
    // The page is made from the conversion that was last done, whatever runs meanwhile: the
    // source is shared with the worker, and the passes stay as long as the window.
    std::shared_ptr<const LastConversion> last = last_;
    const std::u16string title = QFileInfo(path).completeBaseName().toStdU16String();
    std::shared_ptr<const Corrections> corrections = CorrectionsNow();
    auto write = [last, corrections, path, title, page = page_] {
        return WriteRubyHtmlFile(path, *last->passes, last->options, last->source, title,
                                 corrections.get(), page);
    };
    if (last->source.size() < static_cast<std::size_t>(kExportInBackgroundChars)) {
        if (const std::optional<QString> problem = write()) {
            ShowMessage(ExportProblem(path, *problem));
        }
        return;
    }
    using Watcher = QFutureWatcher<std::optional<QString>>;
    auto* watcher = new Watcher(this);
    connect(watcher, &Watcher::finished, this, [this, watcher, path] {
        const std::optional<QString> problem = watcher->result();
        watcher->deleteLater();
        if (problem && !shutDown_) ShowMessage(ExportProblem(path, *problem));
    });
    QFuture<std::optional<QString>> future = QtConcurrent::run(std::move(write));
    exports_.addFuture(future);
    watcher->setFuture(future);
}

void MainWindow::print() {
    if (!last_ || !passes_) {
        ShowMessage(NothingConverted(tr("打印")));
        return;
    }
    // The job shares the source with the last conversion, whatever runs meanwhile; the source
    // keeps the conversion, and with it its passes, alive as long as the job.
    RubyDocument document{last_->passes.get(),
                          last_->options,
                          std::shared_ptr<const std::u16string>(last_, &last_->source),
                          CorrectionsNow(),
                          page_,
                          [window = QPointer<MainWindow>(this)](const PageChoice& page) {
                              if (window) window->RememberPage(page);
                          }};
    if (const std::optional<QString> problem = environment_.print(this, document, folders_)) {
        ShowMessage(PrintProblem(*problem));
    }
}

void MainWindow::editPageSettings() {
    auto* dialog = new PageSettingsDialog(page_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { RememberPage(dialog->Choice()); });
    dialog->open();
}

void MainWindow::RememberPage(const PageChoice& page) {
    // The file is written only when a setting changed.
    if (page == page_) return;
    page_ = page;
    if (const std::optional<QString> problem =
            PageSettingsFile(environment_.pageSettingsPath()).Write(page)) {
        ShowMessage(tr("页面设置已用于这次运行，但没能保存。\n\n%1").arg(*problem));
    }
}

}  // namespace quillet
