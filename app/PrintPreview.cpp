/*
 * Shows a RubyDocument page by page while a worker thread lays it out, and prints it on a second
 * worker thread. The layout thread's sink groups lines into RubyPreviewPage objects and posts
 * batches back with queued calls. Each call carries a layout number, so results from a layout that
 * has since been replaced are dropped. Each job has its own PrintJobControl, whose stop flag
 * cancels it. The destructor waits for both threads because their lambdas use `this`. While
 * printing_ is set, page settings and new print jobs are refused, because the print thread reads
 * document_ and printer_ directly.
 */
#include "app/PrintPreview.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/Fonts.h"
#include "app/PageSettingsDialog.h"

namespace quillet {

namespace {

// All strings in this file share the translation context "quillet::PrintPreview".
QString Tr(const char* text) { return QCoreApplication::translate("quillet::PrintPreview", text); }

// Progress is sent to the window's thread no more often than this.
constexpr qint64 kProgressMs = 50;
// Laid-out pages are handed over in batches no more often than this (the first at once).
constexpr qint64 kBatchMs = 100;

// The pages the print dialog offers while the layout goes on.
constexpr int kAnyPage = 99999;

// The page range reaches only the known page count once layout has finished completely; until then
// kAnyPage lets the user pick pages not yet laid out. max(pages, 1) keeps the range valid when
// there are zero pages. Returns true only when the dialog is accepted.
bool ChooseWithPrintDialog(QWidget* owner, QPrinter& printer, int pages, bool allLaidOut) {
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(Tr("打印"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    dialog.setMinMax(1, allLaidOut ? std::max(pages, 1) : kAnyPage);
    return dialog.exec() == QDialog::Accepted;
}

// Calls `report` at most once per kProgressMs.
template <class Report>
auto Throttled(Report report) {
    // The timer lives in a shared_ptr so every copy of the lambda shares one clock. It starts
    // invalid, so the first call always reports. Calls inside the window are dropped, not
    // deferred, so a final value may go unreported.
    return [report = std::move(report), clock = std::make_shared<QElapsedTimer>()](int pages,
                                                                                   double done) {
        if (clock->isValid() && clock->elapsed() < kProgressMs) return;
        clock->start();
        report(pages, done);
    };
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RubyPreviewPage

void RubyPreviewPage::AddLine(qreal y, std::span<const RubyAtom> line) {
    // A line stores only its y and the index of its first atom. Each atom stores offsets into the
    // one chars_ string, where its text is followed by its pinyin. Example: atoms 中/zhōng then
    // 文/wén make chars_ "中zhōng文wén". The first atom then has text 0, length 1 and pinyin length
    // 5; the second has text 6.
    lines_.push_back({static_cast<float>(y), static_cast<quint32>(atoms_.size())});
    for (const RubyAtom& atom : line) {
        atoms_.push_back({static_cast<float>(atom.x), static_cast<float>(atom.width),
                          static_cast<quint32>(chars_.size()),
                          static_cast<quint32>(atom.text.size()),
                          static_cast<quint32>(atom.pinyin.size())});
        chars_ += atom.text;
        chars_ += atom.pinyin;
    }
}

void RubyPreviewPage::Paint(QPainter& painter, const RubyFonts& fonts) const {
    std::vector<RubyAtom> line;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // A line's atoms run up to the next line's firstAtom, or to the end of atoms_ for the last
        // line. RubyAtom values are rebuilt into one reused vector for PaintRubyLine.
        const std::size_t end = i + 1 < lines_.size() ? lines_[i + 1].firstAtom : atoms_.size();
        line.clear();
        for (std::size_t a = lines_[i].firstAtom; a < end; ++a) {
            const Atom& atom = atoms_[a];
            line.push_back({chars_.mid(atom.text, atom.textLength),
                            chars_.mid(atom.text + atom.textLength, atom.pinyinLength), atom.width,
                            atom.x});
        }
        PaintRubyLine(painter, fonts, lines_[i].y, line);
    }
}

// ---------------------------------------------------------------------------------------------
// The page on show, as large as the view allows.

class PrintPreviewDialog::PageView : public QWidget {
  public:
    explicit PageView(PrintPreviewDialog& dialog) : QWidget(&dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("previewPage"));
        setMinimumSize(300, 400);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x8c, 0x96, 0xa2));
        const QSizeF paper = dialog_.paper_;
        // Before the constructor sets paper_, only the grey background is drawn.
        if (paper.isEmpty()) return;
        constexpr int kEdge = 12;
        // The zoom is the smaller of the two fits inside a 12-pixel margin on every side, so the
        // whole sheet is shown. Example: a 400×600 view with 2000×3000 paper gives min(376/2000,
        // 576/3000) = min(0.188, 0.192) = 0.188.
        const qreal zoom = std::min((width() - 2 * kEdge) / paper.width(),
                                    (height() - 2 * kEdge) / paper.height());
        // A view no larger than its margins gives a zoom of zero or less, and nothing more is
        // drawn.
        if (zoom <= 0) return;
        const QSizeF shown = paper * zoom;
        painter.translate((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        // The shadow is drawn 3 pixels down and right, then the white sheet covers all of it but
        // the right and bottom strips.
        painter.fillRect(QRectF(QPointF(3, 3), shown), QColor(0x5a, 0x63, 0x6e));  // shadow
        painter.fillRect(QRectF(QPointF(0, 0), shown), Qt::white);
        const int current = dialog_.current_;
        // current_ is 0 until the first page arrives, so a placeholder shows in the background
        // colour.
        if (current < 1 || current > dialog_.PageCount()) {
            painter.setPen(QColor(0x8c, 0x96, 0xa2));
            painter.drawText(QRectF(QPointF(0, 0), shown), Qt::AlignCenter, Tr("正在排版…"));
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Scaling and then translating by pageOffset_ maps layout units to the paintable area
        // inside the margins. The heading is drawn on page one only, in addition to that page's
        // lines.
        painter.scale(zoom, zoom);
        painter.translate(dialog_.pageOffset_);
        painter.setPen(Qt::black);
        if (current == 1) PaintRubyHeading(painter, dialog_.fonts_, dialog_.page_.width());
        dialog_.pages_[static_cast<std::size_t>(current - 1)].Paint(painter, dialog_.fonts_);
    }

  private:
    PrintPreviewDialog& dialog_;
};

// ---------------------------------------------------------------------------------------------
// PrintPreviewDialog

PrintPreviewDialog::PrintPreviewDialog(RubyDocument document, std::shared_ptr<FolderMemory> folders,
                                       QWidget* parent)
    : QDialog(parent),
      document_(std::move(document)),
      folders_(folders ? std::move(folders) : std::make_shared<FolderMemory>()),
      fonts_(document_.Settings()),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      choosePrinter_(&ChooseWithPrintDialog) {
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(Tr("打印预览"));
    setFont(SongFont(9));
    printer_->setDocName(Tr("转换成果"));
    printer_->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    const QPageLayout layout = printer_->pageLayout();
    const qreal unitsPerInch = RubyFonts::kDotsPerInch;
    const QRectF paper = layout.fullRect(QPageLayout::Inch);
    const QRectF paintable = layout.paintRect(QPageLayout::Inch);
    // Converts the page geometry from inches to layout units. paper_ is the whole sheet, page_ the
    // paintable area inside the 20 mm margins, and pageOffset_ that area's corner. StartLayout
    // uses page_ and PageView uses all three, so they are set first.
    paper_ = paper.size() * unitsPerInch;
    page_ = paintable.size() * unitsPerInch;
    pageOffset_ = (paintable.topLeft() - paper.topLeft()) * unitsPerInch;

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, Enter in the page-number box does not click any button.
        b->setAutoDefault(false);
        return b;
    };
    previousButton_ = button("previousPageButton", Tr("上一页"));
    nextButton_ = button("nextPageButton", Tr("下一页"));
    pageNumber_ = new QSpinBox(this);
    pageNumber_->setObjectName(QStringLiteral("pageNumber"));
    // The range stays 0..0 until pages arrive; UpdateControls widens it.
    pageNumber_->setRange(0, 0);
    pageCount_ = new QLabel(this);
    pageCount_->setObjectName(QStringLiteral("pageCount"));
    printButton_ = button("printButton", Tr("打印…"));
    pageSettingsButton_ = button("pageSettingsButton", Tr("页面设置…"));
    closeButton_ = button("closeButton", Tr("关闭"));
    view_ = new PageView(*this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("jobStatus"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("jobProgress"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    cancelButton_ = button("cancelButton", Tr("取消"));

    auto* top = new QHBoxLayout;
    top->addWidget(previousButton_);
    top->addWidget(pageNumber_);
    top->addWidget(pageCount_);
    top->addWidget(nextButton_);
    top->addStretch();
    top->addWidget(pageSettingsButton_);
    top->addWidget(printButton_);
    top->addWidget(closeButton_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(cancelButton_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(view_, 1);
    column->addLayout(bottom);
    // A page's shape, as tall as the screen allows.
    const int height = parent && parent->screen()
                           ? std::min(820, parent->screen()->availableGeometry().height() * 9 / 10)
                           : 820;
    // The height is 820, or 90% of the parent screen's available height when that is less; the
    // width is 3/4 of the height. Example: a 768-pixel screen gives 691 × 3/4 = 518 wide.
    resize(height * 3 / 4, height);

    connect(previousButton_, &QPushButton::clicked, this, [this] { ShowPage(current_ - 1); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { ShowPage(current_ + 1); });
    // valueChanged would also fire when UpdateControls sets the value, which is why UpdateControls
    // blocks its signals.
    connect(pageNumber_, &QSpinBox::valueChanged, this, [this](int page) { ShowPage(page); });
    connect(printButton_, &QPushButton::clicked, this, &PrintPreviewDialog::PrintDocument);
    connect(pageSettingsButton_, &QPushButton::clicked, this,
            &PrintPreviewDialog::EditPageSettings);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelButton_, &QPushButton::clicked, this, &PrintPreviewDialog::CancelJobs);

    StartLayout();
    UpdateControls();
}

// Waiting comes first because both thread lambdas use `this`, pages_ and printer_. Freeing the
// pages, and malloc_trim on glibc, then returns their heap memory to the system.
PrintPreviewDialog::~PrintPreviewDialog() {
    StopThreads();
    pages_.clear();
    pages_.shrink_to_fit();
#ifdef __GLIBC__
    // Hand the pages' memory back to the system.
    malloc_trim(0);
#endif
}

// Setting the flags alone does not stop anything. wait() blocks until each job has returned.
void PrintPreviewDialog::StopThreads() {
    CancelJobs();
    // The jobs stop at their next look at the flag, a few thousand characters on.
    for (std::unique_ptr<QThread>* thread : {&layoutThread_, &printThread_}) {
        if (*thread) (*thread)->wait();
    }
}

void PrintPreviewDialog::CancelJobs() {
    // Only the flags are set here. Each thread lambda holds its own shared_ptr to its control, so
    // the flag stays valid even after printControl_ is reset.
    if (layoutControl_) layoutControl_->stop = true;
    if (printControl_) printControl_->stop = true;
}

// Closing only cancels the jobs. The wait happens in the destructor.
void PrintPreviewDialog::closeEvent(QCloseEvent* event) {
    CancelJobs();
    QDialog::closeEvent(event);
}

void PrintPreviewDialog::reject() {
    CancelJobs();
    QDialog::reject();
}

// Each layout gets a fresh control and a higher number. Every queued callback checks number ==
// layoutNumber_. Example: layout 1 has posted AddPages, then a settings change starts layout 2;
// the posted call sees 1 ≠ 2 and does nothing.
void PrintPreviewDialog::StartLayout() {
    auto control = std::make_shared<PrintJobControl>();
    layoutControl_ = control;
    const int number = ++layoutNumber_;
    control->progress = Throttled([this, number](int, double done) {
        QMetaObject::invokeMethod(
            this,
            [this, number, done] {
                if (number == layoutNumber_) ShowProgress(done);
            },
            Qt::QueuedConnection);
    });
    // The dialog waits for the thread before it goes, so `this` outlives the job; calls posted
    // to it are dropped when it is deleted.
    layoutThread_.reset(QThread::create([this, control, number, settings = document_.Settings()] {
        std::vector<RubyPreviewPage> batch;
        RubyPreviewPage current;
        int currentNumber = 1;
        QElapsedTimer sinceHandOver;
        bool handedOver = false;
        // The batch moves into a shared_ptr so the queued lambda can carry it by copy. The first
        // finished page goes over at once, so the preview appears early. Later pages wait until
        // kBatchMs have passed since the last hand-over.
        auto handOver = [&] {
            if (batch.empty()) return;
            auto pages = std::make_shared<std::vector<RubyPreviewPage>>(std::move(batch));
            batch.clear();
            QMetaObject::invokeMethod(
                this,
                [this, number, pages] {
                    if (number == layoutNumber_) AddPages(std::move(*pages));
                },
                Qt::QueuedConnection);
            sinceHandOver.start();
            handedOver = true;
        };
        auto sink = [&](int page, qreal y, std::span<const RubyAtom> line) {
            // A page counts as finished only when the next page's first line arrives. The last
            // page stays in `current` until the end.
            if (page != currentNumber) {
                batch.push_back(std::move(current));
                current = RubyPreviewPage();
                currentNumber = page;
                if (!handedOver || sinceHandOver.elapsed() >= kBatchMs) handOver();
            }
            current.AddLine(y, line);
        };
        std::optional<QString> problem;
        try {
            // Fonts of the thread's own: Qt's font objects are not shared between threads.
            const RubyFonts fonts(settings);
            problem = LayOutRuby(document_, fonts, page_, sink, control.get());
        } catch (const std::bad_alloc&) {
            problem = Tr("内存不足，无法排版。");
        }
        // A stopped or failed layout drops its unfinished last page. The pages already finished
        // are still handed over.
        const bool complete = !problem && !control->stop;
        if (complete) batch.push_back(std::move(current));
        handOver();
        QMetaObject::invokeMethod(
            this,
            [this, number, complete, problem] {
                if (number == layoutNumber_) LayoutDone(complete, problem);
            },
            Qt::QueuedConnection);
    }));
    layoutThread_->start();
}

void PrintPreviewDialog::EditPageSettings() {
    // The print thread reads document_, so settings cannot change while printing. The settings
    // dialog is window-modal and deletes itself on close.
    if (printing_) return;
    auto* dialog = new PageSettingsDialog(document_.page, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const PageChoice page = dialog->Choice();
        // An unchanged choice does nothing. printing_ is checked again here, at acceptance.
        if (page == document_.page || printing_) return;
        SetPageChoice(page);
        // The owner's callback runs only after the preview has restarted its layout.
        if (document_.pageChanged) document_.pageChanged(page);
    });
    dialog->open();
}

void PrintPreviewDialog::SetPageChoice(const PageChoice& page) {
    if (printing_) return;
    // The old thread reads document_ and fonts_, so it must have returned before either changes.
    // fonts_ is rebuilt from the new settings.
    if (layoutThread_) {
        if (layoutControl_) layoutControl_->stop = true;
        layoutThread_->wait();
    }
    document_.page = page;
    fonts_ = RubyFonts(document_.Settings());
    pages_.clear();
    // With current_ at 0 and pages_ empty, the next AddPages moves the view to page 1 again.
    current_ = 0;
    layoutEnded_ = false;
    layoutComplete_ = false;
    progress_->setValue(0);
    StartLayout();
    UpdateControls();
    view_->update();
}

void PrintPreviewDialog::AddPages(std::vector<RubyPreviewPage> pages) {
    // Only the first batch moves the view to page 1; later batches keep the page the user is on.
    const bool first = pages_.empty();
    pages_.insert(pages_.end(), std::make_move_iterator(pages.begin()),
                  std::make_move_iterator(pages.end()));
    if (first && !pages_.empty()) ShowPage(1);
    UpdateControls();
    emit PagesAdded(PageCount());
}

void PrintPreviewDialog::LayoutDone(bool complete, const std::optional<QString>& problem) {
    layoutEnded_ = true;
    // complete is false after a stop or an error. The message box opens without blocking and
    // deletes itself on close.
    layoutComplete_ = complete;
    if (pages_.empty() && complete) {
        pages_.emplace_back();  // an empty source prints an empty page
        ShowPage(1);
    }
    UpdateControls();
    emit LayoutEnded(complete);
    if (problem) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, windowTitle(), *problem, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void PrintPreviewDialog::ShowProgress(double done) {
    // While printing, the bar belongs to the print job, so layout progress does not overwrite it.
    // done runs from 0 to 1 and is scaled to the bar's range of 1000.
    if (!printing_) progress_->setValue(static_cast<int>(done * 1000));
    UpdateControls();
}

void PrintPreviewDialog::ShowPage(int page) {
    // Clamps to [1, count], or to 0 when there are no pages, since min(1, 0) = 0. Example: with 5
    // pages, 7 becomes 5.
    page = std::clamp(page, std::min(1, PageCount()), PageCount());
    if (page == current_) return;
    current_ = page;
    view_->update();
    UpdateControls();
}

void PrintPreviewDialog::UpdateControls() {
    const int count = PageCount();
    {
        // The blocker keeps setValue from firing valueChanged and calling ShowPage again.
        const QSignalBlocker blocker(pageNumber_);
        pageNumber_->setRange(std::min(1, count), count);
        pageNumber_->setValue(current_);
    }
    previousButton_->setEnabled(current_ > 1);
    nextButton_->setEnabled(current_ < count);
    pageCount_->setText(layoutEnded_ && layoutComplete_ ? Tr("共 %1 页").arg(count)
                                                        : Tr("已排 %1 页").arg(count));
    if (printing_) {
        status_->setText(Tr("正在打印…"));
    } else if (!layoutEnded_) {
        status_->setText(Tr("正在排版…"));
    } else if (!layoutComplete_) {
        // PrintRuby lays out document_ again on its own, so a stopped preview layout does not
        // limit what prints.
        status_->setText(Tr("排版已停止：只预览前 %1 页，打印时仍打印全部。").arg(count));
        progress_->setValue(0);
    } else {
        status_->setText(Tr("排版完成。"));
        progress_->setValue(progress_->maximum());
    }
    printButton_->setEnabled(!printing_);
    pageSettingsButton_->setEnabled(!printing_);
    // Cancel stops the print job while printing, otherwise the layout while it is still running.
    cancelButton_->setEnabled(printing_ || !layoutEnded_);
}

void PrintPreviewDialog::PrintDocument() {
    if (printing_) return;
    // The PDF file is proposed in the folder the file dialogs use; a real printer stays the
    // first choice where there is one.
    printer_->setOutputFileName(QDir(folders_->Folder()).filePath(Tr("转换成果") + ".pdf"));
    // A ".pdf" output file name puts QPrinter into PDF output, so this line switches back to
    // native output when a default printer exists.
    if (!QPrinterInfo::defaultPrinter().isNull()) printer_->setOutputFormat(QPrinter::NativeFormat);
    if (!choosePrinter_(this, *printer_, PageCount(), layoutEnded_ && layoutComplete_)) return;
    const bool toFile = printer_->outputFormat() == QPrinter::PdfFormat;
    const QString file = printer_->outputFileName();
    if (toFile && !file.isEmpty()) folders_->Remember(file);
    // fromPage and toPage are 0 when no range was chosen. That gives first 1 and last INT_MAX,
    // meaning to the end.
    const int first = printer_->fromPage() > 0 ? printer_->fromPage() : 1;
    const int last = printer_->toPage() > 0 ? printer_->toPage() : INT_MAX;

    // printing_ is set before the thread starts, so settings edits and a second print are refused
    // from now on.
    printing_ = true;
    progress_->setValue(0);
    UpdateControls();
    auto control = std::make_shared<PrintJobControl>();
    printControl_ = control;
    // With a known end, the share is of the chosen range. Example: first 3, last 7 and pages 5
    // give share 3/5 = 0.6 and painted = min(5, 7) − 3 + 1 = 3. Otherwise the job's own fraction
    // is used.
    control->progress = Throttled([this, first, last](int pages, double done) {
        // The share of the job: of the range when its end is known, else of the source.
        const double share =
            last == INT_MAX ? done : std::min(1.0, double(pages - first + 1) / (last - first + 1));
        QMetaObject::invokeMethod(
            this,
            [this, share, painted = std::max(0, std::min(pages, last) - first + 1)] {
                progress_->setValue(static_cast<int>(std::max(0.0, share) * 1000));
                emit PrintProgress(painted);
            },
            Qt::QueuedConnection);
    });
    // The previous print thread may still be returning after posting PrintDone. A QThread must not
    // be destroyed while it is running.
    if (printThread_) printThread_->wait();
    printThread_.reset(QThread::create([this, control, first, last, toFile, file] {
        // printer_ and document_ are used in place. Neither is changed while printing_ is set,
        // because settings edits and new print jobs are refused.
        QPrinter& printer = *printer_;
        const std::optional<QString> problem =
            PrintRuby(printer, document_, first, last, control.get());
        const bool cancelled = control->stop;
        // A cancelled PDF file is cut short: it goes.
        if ((cancelled || problem) && toFile && !file.isEmpty()) QFile::remove(file);
        QMetaObject::invokeMethod(
            this,
            [this, complete = !cancelled && !problem, problem] { PrintDone(complete, problem); },
            Qt::QueuedConnection);
    }));
    printThread_->start();
}

void PrintPreviewDialog::PrintDone(bool complete, const std::optional<QString>& problem) {
    // The thread lambda keeps its own reference to the control.
    printing_ = false;
    printControl_.reset();
    progress_->setValue(complete ? progress_->maximum() : 0);
    UpdateControls();
    // The status is set after UpdateControls, which would otherwise replace it with the layout
    // status.
    if (complete) status_->setText(Tr("已打印。"));
    if (!complete && !problem) status_->setText(Tr("打印已取消。"));
    emit PrintEnded(complete, problem.value_or(QString()));
    if (problem) {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                    Tr("无法打印。\n\n%1").arg(*problem), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

// Returns nullopt at once: the preview opens window-modal without blocking, holds its own copy of
// the document, and deletes itself on close. Its destructor waits for its threads.
std::optional<QString> ShowPrintPreview(QWidget* owner, const RubyDocument& document,
                                        const std::shared_ptr<FolderMemory>& folders) {
    auto* preview = new PrintPreviewDialog(document, folders, owner);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(Qt::WindowModal);
    preview->open();
    return std::nullopt;
}

}  // namespace quillet
