// The context menu of the two boxes: opening it, the clipboard commands, import and export.
#include <QDir>
#include <QFileInfo>
#include <QFutureSynchronizer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>
#include <climits>

#include "app/Clipboard.h"
#include "app/Fonts.h"
#include "app/Form1.h"
#include "app/HtmlFile.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "app/RubyPrinter.h"
#include "app/TextFile.h"
#include "app/Twips.h"

namespace quillet {

namespace {

// The file dialogs' one filter: a description, a NUL, the pattern, a NUL.
constexpr char16_t kTextFileFilter[] = u"文本文件(*.txt)\0*.txt\0";
QString TextFileFilter() {
    return QString::fromUtf16(kTextFileFilter, std::size(kTextFileFilter) - 1);
}
constexpr char16_t kHtmlFileFilter[] = u"网页文件(*.html)\0*.html\0";
QString HtmlFileFilter() {
    return QString::fromUtf16(kHtmlFileFilter, std::size(kHtmlFileFilter) - 1);
}

// Files and results above these sizes are read or written on a worker thread, so that the
// window keeps answering; smaller ones take a few milliseconds and are done at once.
constexpr qint64 kImportInBackgroundBytes = 1 << 20;
constexpr qsizetype kExportInBackgroundChars = 1'000'000;

QString ImportProblem(const QString& path, const QString& reason) {
    return QStringLiteral("无法导入“%1”。\n\n%2\n\n待转换内容没有改动。")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString ExportProblem(const QString& path, const QString& reason) {
    return QStringLiteral(
               "无法导出到“%1”。\n\n%2\n\n同名的旧文件（如果有）没有改动，"
               "转换后内容仍在窗口里。")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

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
    ToHtml = item("ToHtml", QStringLiteral("导出网页"), &Form1::ToHtml_Click);
    Print = item("Print", QStringLiteral("打印…"), &Form1::Print_Click);
}

void Form1::text4_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
    BoxMouseUp(text4, 1, button, x, y);
}

void Form1::text5_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, double x, double y) {
    BoxMouseUp(text5, 2, button, x, y);
}

void Form1::BoxMouseUp(TextBox* box, std::int16_t source, Qt::MouseButton button, double x,
                       double y) {
    if (button != Qt::RightButton) return;
    // A locked box (the source box during a run) raises no mouse events, and the menu stays
    // shut.
    if (!box->Enabled()) return;
    MenuSource = source;
    const bool fromResult = box == text5;
    ToTxt->setVisible(fromResult);
    ToHtml->setVisible(fromResult);
    Print->setVisible(fromResult);
    ImpTxt->setVisible(!fromResult);
    PopUpMenu(box, x, y);
}

// The menu opens with its top-left corner at the pointer. It does not block: the window's
// events, a run's progress included, go on while it is up, and the chosen item's handler
// runs when the user picks it.
void Form1::PopUpMenu(TextBox* box, double x, double y) {
    const QPoint at(qRound(x / kTwipsPerPixel), qRound(y / kTwipsPerPixel));
    file->popup(box->Widget()->mapToGlobal(at));
}

TextBox* Form1::MenuBox() const {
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
    TextBox* box = MenuBox();
    if (!box) return;
    box->SetSelStart(0);
    box->SetSelLength(static_cast<int>(qMin<qsizetype>(box->Text().size(), INT_MAX)));
}

void Form1::copy_Click() {
    TryClear(environment_.clipboard);
    TextBox* box = MenuBox();
    if (!box) return;
    if (!TryPut(environment_.clipboard, WithClipboardLineEnds(box->SelText()))) {
        ShowMessage(
            QStringLiteral("无法把选中的文字放到剪贴板上（剪贴板也许正被别的程序占用）。"
                           "请再试一次。"));
    }
}

void Form1::cut_Click() {
    TryClear(environment_.clipboard);
    TextBox* box = MenuBox();
    if (!box) return;
    // Locked during a run.
    if (!box->Enabled()) return;
    if (!TryPut(environment_.clipboard, WithClipboardLineEnds(box->SelText()))) {
        // The selection stays where it is: removing it now would lose it.
        ShowMessage(
            QStringLiteral("无法把选中的文字放到剪贴板上（剪贴板也许正被别的程序占用）。"
                           "文字没有剪掉，请再试一次。"));
        return;
    }
    box->SetSelText(QString());
}

void Form1::seltext_Click() {
    TextBox* box = MenuBox();
    if (!box || !box->Enabled()) return;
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
    // Files that are refused for their size are refused at once.
    const qint64 bytes = QFileInfo(path).size();
    if (bytes < kImportInBackgroundBytes || bytes > kMaxTextFileBytes) {
        if (const std::optional<QString> problem = text4->LoadFile(path)) {
            ShowMessage(ImportProblem(path, *problem));
        }
        return;
    }
    // The source box and the convert command stay locked until the file is in.
    importing_ = true;
    text4->SetEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    using Watcher = QFutureWatcher<RichTextBox::PreparedFile>;
    auto* watcher = new Watcher(this);
    connect(watcher, &Watcher::finished, this, [this, watcher, path] {
        QGuiApplication::restoreOverrideCursor();
        RichTextBox::PreparedFile prepared = watcher->future().takeResult();
        watcher->deleteLater();
        importing_ = false;
        text4->SetEnabled(true);
        if (prepared.content) {
            text4->SetPreparedText(std::move(prepared.content));
        } else {
            ShowMessage(ImportProblem(path, prepared.problem));
        }
    });
    watcher->setFuture(QtConcurrent::run(&RichTextBox::PrepareFile, path, text4->font(),
                                         text4->document()->defaultTextOption()));
}

void Form1::ToTxt_Click() {
    const QString path =
        environment_.showFileDialog(this, 2, QStringLiteral("导出Txt"), QStringLiteral("转换成果"),
                                    TextFileFilter(), QString(), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    if (text5->Text().size() < kExportInBackgroundChars) {
        if (const std::optional<QString> problem = text5->SaveFile(path)) {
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
    watcher->setFuture(text5->SaveFileInBackground(path));
}

namespace {

const QString kNothingConverted =
    QStringLiteral("还没有转换过。请先在上面的框里输入或导入汉字，按“转换”，再%1。");

QString PrintProblem(const QString& reason) {
    return QStringLiteral("无法打印。\n\n%1\n\n转换后内容仍在窗口里。").arg(reason);
}

}  // namespace

void Form1::ToHtml_Click() {
    if (!last_ || !Passes) {
        ShowMessage(kNothingConverted.arg(QStringLiteral("导出网页")));
        return;
    }
    const QString path =
        environment_.showFileDialog(this, 2, QStringLiteral("导出网页"), QStringLiteral("转换成果"),
                                    HtmlFileFilter(), QString(), QStringLiteral("html"));
    if (path.isEmpty()) return;
    // The page is made from the conversion that was last done, whatever runs meanwhile: the
    // source is shared with the worker, and the passes stay as long as the window.
    std::shared_ptr<const LastConversion> last = last_;
    const std::u16string title = QFileInfo(path).completeBaseName().toStdU16String();
    const MarkingPasses* passes = Passes;
    auto write = [last, passes, path, title] {
        return WriteRubyHtmlFile(path, *passes, last->options, last->source, title);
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

void Form1::Print_Click() {
    if (!last_ || !Passes) {
        ShowMessage(kNothingConverted.arg(QStringLiteral("打印")));
        return;
    }
    std::shared_ptr<const LastConversion> last = last_;
    const MarkingPasses* passes = Passes;
    const std::optional<QString> problem =
        environment_.print(this, [last, passes](QPagedPaintDevice& device) {
            return PrintRuby(device, *passes, last->options, last->source);
        });
    if (problem) ShowMessage(PrintProblem(*problem));
}

}  // namespace quillet
