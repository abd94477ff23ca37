#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/FileDialog.h"
#include "app/RubyPrinter.h"

class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;

namespace quillet {

// One laid-out page of the preview, kept compactly: the text of all its atoms in one string.
class RubyPreviewPage {
  public:
    void AddLine(qreal y, std::span<const RubyAtom> line);
    // Paints the page with its top-left corner at the painter's origin (layout units).
    void Paint(QPainter& painter, const RubyFonts& fonts) const;

  private:
    struct Atom {
        float x, width;
        quint32 text, textLength, pinyinLength;  // the pinyin follows the text in chars_
    };
    struct Line {
        float y;
        quint32 firstAtom;
    };
    QString chars_;
    std::vector<Atom> atoms_;
    std::vector<Line> lines_;
};

// The print preview: the pages of a RubyDocument, laid out on a worker thread and shown one at
// a time as they come, with the count so far, the progress and a cancel button. 打印… opens
// the print dialog (which can also print to a PDF file, proposed in the folder the file
// dialogs use) and prints the chosen pages on another worker thread, page by page, with
// progress and cancel; a page range can be chosen before all pages are laid out. Closing the
// preview (or deleting it) ends its jobs at once; a PDF file whose printing was cancelled is
// removed. 页面设置… changes the page settings (not while printing): the pages are laid out
// again with them, and the document's pageChanged is told.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT
  public:
    PrintPreviewDialog(RubyDocument document, std::shared_ptr<FolderMemory> folders,
                       QWidget* parent = nullptr);
    ~PrintPreviewDialog() override;

    // Sets up the printer before printing; false when the user cancelled. By default the
    // print dialog, offering pages 1 to `pages` (any page while `allLaidOut` is false).
    using ChoosePrinterFn =
        std::function<bool(QWidget* owner, QPrinter& printer, int pages, bool allLaidOut)>;
    void SetChoosePrinter(ChoosePrinterFn choose) { choosePrinter_ = std::move(choose); }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    bool IsLayingOut() const { return layoutThread_ != nullptr && !layoutEnded_; }
    bool IsPrinting() const { return printing_; }
    int CurrentPage() const { return current_; }  // from 1; 0 while there is none
    void ShowPage(int page);
    // Lays the pages out again with `page` (what 页面设置… does once its dialog is accepted
    // with a change); nothing while printing.
    void SetPageChoice(const PageChoice& page);
    const PageChoice& Page() const { return document_.page; }

  public slots:
    // Prints (after the printer is chosen) unless a print job is running.
    void PrintDocument();
    // Ends the running jobs (the layout and the printing) at once.
    void CancelJobs();

  signals:
    void PagesAdded(int pageCount);
    void LayoutEnded(bool complete);
    // A print job has painted `pages` pages.
    void PrintProgress(int pages);
    // The print job ended: all of it printed, or cancelled, or failed (`problem`).
    void PrintEnded(bool complete, const QString& problem);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    class PageView;

    void StartLayout();
    void AddPages(std::vector<RubyPreviewPage> pages);
    void LayoutDone(bool complete, const std::optional<QString>& problem);
    void EditPageSettings();
    void ShowProgress(double done);
    void PrintDone(bool complete, const std::optional<QString>& problem);
    void UpdateControls();
    void StopThreads();

    RubyDocument document_;
    std::shared_ptr<FolderMemory> folders_;
    RubyFonts fonts_;
    std::unique_ptr<QPrinter> printer_;
    QSizeF paper_, page_;  // the whole sheet and its paintable area, in layout units
    QPointF pageOffset_;   // the paintable area's corner on the sheet
    ChoosePrinterFn choosePrinter_;

    std::vector<RubyPreviewPage> pages_;
    int current_ = 0;
    bool layoutEnded_ = false;
    bool layoutComplete_ = false;
    bool printing_ = false;
    std::shared_ptr<PrintJobControl> layoutControl_, printControl_;
    std::unique_ptr<QThread> layoutThread_, printThread_;
    int layoutNumber_ = 0;  // counts the layouts started: calls from an earlier one are dropped

    PageView* view_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QSpinBox* pageNumber_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* pageSettingsButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Opens the print preview for `document`, owned by `owner`, window-modal and not blocking.
// Returns the reason when it could not be opened.
std::optional<QString> ShowPrintPreview(QWidget* owner, const RubyDocument& document,
                                        const std::shared_ptr<FolderMemory>& folders);

}  // namespace quillet
