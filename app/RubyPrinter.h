#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageSettingsFile.h"
#include "app/ResultMap.h"
#include "engine/AnnotatedRun.h"
#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"

class QPagedPaintDevice;
class QPaintDevice;
class QWidget;

namespace quillet {

// The printout's fonts and measures, from the page settings (a CSS pixel is 0.75 pt on paper,
// as on the web page). The printout is laid out in units of 1/kDotsPerInch inch whatever the
// device, so that the preview and the printer break lines and pages at the same places; a
// painter on a device of another resolution is scaled to match.
struct RubyFonts {
    static constexpr int kDotsPerInch = 1200;
    static constexpr qreal kUnitsPerPixel = 0.75 / 72 * kDotsPerInch;
    explicit RubyFonts(const PageSettings& settings = {});

    QFont hanzi, pinyin, title, legend;
    QFontMetricsF hanziMetrics, pinyinMetrics;
    qreal cellGap = 0;     // space added to each hanzi cell, so that syllables never touch
    qreal evenCell = 0;    // the width of every hanzi cell with even columns (0: without)
    qreal pinyinBase = 0;  // baselines from the top of a line
    qreal hanziBase = 0;
    qreal lineHeight = 0;  // from one line's top to the next
    bool centred = false;
    bool toneColours = false;  // each syllable in its tone's colour (kToneColours), a legend
    QString titleLine;         // above the first page's text; empty: none

    // The height of the title line and the legend on the first page, `width` wide (0 when the
    // page has neither).
    qreal HeadingHeight(qreal width) const;
};

// A hanzi cell (with its syllable) or a piece of other text that is painted whole.
struct RubyAtom {
    QString text;
    QString pinyin;  // empty: other text
    qreal width = 0;
    qreal x = 0;  // on the line, once placed
};

// Paints a laid-out line whose top is at `y` (layout units; see RubyFonts): the hanzi and other
// text in the painter's pen, the syllables in it too or in their tones' colours.
void PaintRubyLine(QPainter& painter, const RubyFonts& fonts, qreal y,
                   std::span<const RubyAtom> line);

// Paints the first page's title line (centred, wrapped to `width`) and, with tone colours, the
// legend of the colours under it, from the top of the page.
void PaintRubyHeading(QPainter& painter, const RubyFonts& fonts, qreal width);

// Lays annotated runs out on pages with the pinyin above each hanzi.
//
// Each hanzi is a cell as wide as the wider of the hanzi and its syllable (with even columns,
// RubyFonts::evenCell, a long syllable overhanging into the gaps), the syllable centred above
// it; other text is painted in the hanzi's font on the hanzi's baseline. Lines
// break between cells, at spaces, and between other pieces of text where a line may break
// in Chinese: never inside a Latin word or number (unless it is wider than the line), never
// before closing punctuation (，。」) and never after opening punctuation (“《). The source's
// line breaks end a line, and an empty source line leaves an empty line. Pages break between
// lines; the first page's text starts under the title line and legend (RubyFonts::HeadingHeight),
// and with centred lines each line is moved to the middle. The runs are taken as they come, so
// that a long text never has to be held in memory: each line goes to the sink as soon as it is
// full.
class RubyLayout {
  public:
    // A finished line: its page (from 1), its top on the page and its atoms.
    using LineSink = std::function<void(int page, qreal y, std::span<const RubyAtom> line)>;

    // `page` is the paintable area in layout units.
    RubyLayout(const RubyFonts& fonts, QSizeF page, LineSink sink);
    RubyLayout(const RubyLayout&) = delete;
    RubyLayout& operator=(const RubyLayout&) = delete;

    void Put(std::span<const AnnotatedRun> runs);
    // Hands on the last line. Nothing may be put afterwards.
    void Finish();

    // Pages begun so far.
    int Pages() const { return page_; }

  private:
    void PutOther(std::u16string_view text);
    void PutCharacter(char32_t c, QStringView units);
    // Starts a new atom; `breakBefore` says whether a line may break before it.
    void AddAtom(RubyAtom atom, bool breakBefore);
    // Moves the group onto the line, onto a new line when it does not fit.
    void CommitGroup();
    void Place(RubyAtom&& atom);
    // A line break of the source.
    void EndLine();
    // Hands the line on and moves down (onto a new page when the line does not fit).
    void EmitLine();

    const RubyFonts& fonts_;
    qreal pageWidth_ = 0, pageHeight_ = 0;
    LineSink sink_;

    std::vector<RubyAtom> group_;  // atoms with no break opportunity between them
    std::vector<RubyAtom> line_;   // placed on the current line
    qreal lineX_ = 0;
    qreal pendingSpace_ = 0;     // width of the spaces before the next group
    bool lineWrapped_ = false;   // the current line continues a longer source line
    bool wordOpen_ = false;      // the last atom of the group is a word that may grow
    bool afterOpening_ = false;  // the last character was opening punctuation
    bool afterCr_ = false;       // the last character was a CR (a following LF is part of it)
    qreal y_ = 0;
    int page_ = 1;
};

// The pages of the range [firstPage, lastPage] (from 1) of a RubyLayout, painted onto a
// device: the first page of the range goes on the device's first page.
class RubyPagePainter {
  public:
    // Paints onto `device`, which must stay alive until Finish, as `settings` say. The page
    // area is the device's paintable area (inside its margins).
    explicit RubyPagePainter(QPagedPaintDevice& device, const PageSettings& settings = {},
                             int firstPage = 1, int lastPage = INT_MAX);
    RubyPagePainter(const RubyPagePainter&) = delete;
    RubyPagePainter& operator=(const RubyPagePainter&) = delete;

    // False when the device could not be painted on (a PDF file that cannot be written, say);
    // Put and Finish then do nothing.
    bool IsActive() const { return painter_.isActive(); }

    void Put(std::span<const AnnotatedRun> runs) {
        if (IsActive()) layout_->Put(runs);
    }
    // Paints the last line and ends the painting. Nothing may be put afterwards.
    void Finish();
    // Ends the painting where it is; a printer is asked to drop the job.
    void Abort();

    // Pages laid out so far (including those before the range).
    int Pages() const { return layout_ ? layout_->Pages() : 0; }
    // Pages painted so far.
    int PagesPainted() const { return painted_; }

  private:
    void PaintLine(int page, qreal y, std::span<const RubyAtom> line);
    // Moves the device onto the layout's page `page`.
    void StartPage(int page);

    QPagedPaintDevice& device_;
    QPainter painter_;
    RubyFonts fonts_;
    int firstPage_, lastPage_;
    int painted_ = 0;
    int devicePage_ = 0;  // the layout's page now on the device
    qreal scale_ = 1;
    qreal pageWidth_ = 0;
    std::unique_ptr<RubyLayout> layout_;
};

// What a print job prints: a conversion's source, its options, the passes and the readings
// changed in its result (null for none), whose syllables replace the converted ones, with the
// page settings. The source and the changes are shared, so that a job on a worker thread can
// go on with them whatever the window does.
struct RubyDocument {
    const MarkingPasses* passes = nullptr;  // must outlive every job
    ConversionOptions options;
    std::shared_ptr<const std::u16string> source;
    std::shared_ptr<const Corrections> corrections;
    PageChoice page;
    // Told (on the window's thread) when the page settings are changed in the print preview,
    // so that the window keeps them; may be empty.
    std::function<void(const PageChoice&)> pageChanged;

    // The page settings with the title line filled in.
    PageSettings Settings() const {
        return SettingsForSource(page,
                                 source ? std::u16string_view(*source) : std::u16string_view());
    }
};

// How a print job on a worker thread is stopped and how it tells its progress.
struct PrintJobControl {
    std::atomic<bool> stop{false};
    // Called on the job's thread every few thousand characters with the pages laid out so
    // far and the share of the source done (0 to 1).
    std::function<void(int pages, double done)> progress;
};

// Converts `document` into annotated runs and lays them out with the fonts given (made from
// document.Settings()), handing each line to `sink`; the source's first line is left out when
// it is the title line. Stops early when `control` asks it to or when `stopAfterPage` pages
// are done. Returns the reason when it failed (nothing when it was stopped).
std::optional<QString> LayOutRuby(const RubyDocument& document, const RubyFonts& fonts, QSizeF page,
                                  const RubyLayout::LineSink& sink,
                                  PrintJobControl* control = nullptr);

// Converts `document` into annotated runs and paints pages [firstPage, lastPage] of them onto
// `device` with RubyPagePainter. A job stopped through `control` is aborted (the device gets no
// more pages). Returns the reason when nothing could be painted.
std::optional<QString> PrintRuby(QPagedPaintDevice& device, const RubyDocument& document,
                                 int firstPage = 1, int lastPage = INT_MAX,
                                 PrintJobControl* control = nullptr);
// The same for `source` converted with `passes` and `options`, with no changed readings.
std::optional<QString> PrintRuby(QPagedPaintDevice& device, const MarkingPasses& passes,
                                 const ConversionOptions& options, std::u16string_view source,
                                 int firstPage = 1, int lastPage = INT_MAX,
                                 PrintJobControl* control = nullptr);

}  // namespace quillet
