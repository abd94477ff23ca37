#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/ResultMap.h"
#include "engine/AnnotatedRun.h"
#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"

class QPagedPaintDevice;
class QWidget;

namespace quillet {

// Lays annotated runs out on pages with the pinyin above each hanzi, and paints them.
//
// Each hanzi is a cell as wide as the wider of the hanzi and its syllable, the syllable
// centred above it; other text is painted in the hanzi's font on the hanzi's baseline. Lines
// break between cells, at spaces, and between other pieces of text where a line may break
// in Chinese: never inside a Latin word or number (unless it is wider than the line), never
// before closing punctuation (，。」) and never after opening punctuation (“《). The source's
// line breaks end a line, and an empty source line leaves an empty line. Pages break between
// lines. The runs are taken as they come, so that a long text never has to be held in
// memory: a line is painted as soon as it is full.
class RubyPagePainter {
  public:
    // Paints onto `device`, which must stay alive until Finish. The page area is the device's
    // paintable area (inside its margins).
    explicit RubyPagePainter(QPagedPaintDevice& device, double hanziPoints = 16);
    RubyPagePainter(const RubyPagePainter&) = delete;
    RubyPagePainter& operator=(const RubyPagePainter&) = delete;

    // False when the device could not be painted on (a PDF file that cannot be written, say);
    // Put and Finish then do nothing.
    bool IsActive() const { return painter_.isActive(); }

    void Put(std::span<const AnnotatedRun> runs);
    // Paints the last line and ends the painting. Nothing may be put afterwards.
    void Finish();

    // Pages begun so far.
    int Pages() const { return pages_; }

  private:
    // A hanzi cell (with its syllable) or a piece of other text that is painted whole.
    struct Atom {
        QString text;
        QString pinyin;  // empty: other text
        qreal width = 0;
        qreal x = 0;  // on the line, once placed
    };

    void PutOther(std::u16string_view text);
    void PutCharacter(char32_t c, QStringView units);
    // Starts a new atom; `breakBefore` says whether a line may break before it.
    void AddAtom(Atom atom, bool breakBefore);
    // Moves the group onto the line, onto a new line when it does not fit.
    void CommitGroup();
    void Place(Atom&& atom);
    // A line break of the source.
    void EndLine();
    // Paints the line and moves down (onto a new page when the line does not fit).
    void PaintLine();

    QPagedPaintDevice& device_;
    QPainter painter_;
    QFont hanziFont_, pinyinFont_;
    std::optional<QFontMetricsF> hanziMetrics_, pinyinMetrics_;
    qreal pageWidth_ = 0, pageHeight_ = 0;
    qreal cellGap_ = 0;     // space added to each hanzi cell, so that syllables never touch
    qreal pinyinBase_ = 0;  // baselines from the top of a line
    qreal hanziBase_ = 0;
    qreal lineHeight_ = 0;  // from one line's top to the next

    std::vector<Atom> group_;  // atoms with no break opportunity between them
    std::vector<Atom> line_;   // placed on the current line
    qreal lineX_ = 0;
    qreal pendingSpace_ = 0;     // width of the spaces before the next group
    bool lineWrapped_ = false;   // the current line continues a longer source line
    bool wordOpen_ = false;      // the last atom of the group is a word that may grow
    bool afterOpening_ = false;  // the last character was opening punctuation
    bool afterCr_ = false;       // the last character was a CR (a following LF is part of it)
    qreal y_ = 0;
    int pages_ = 0;
};

// Converts `source` with `passes` and `options` into annotated runs and paints them onto
// `device` with RubyPagePainter, with the syllables of `corrections` (when given) in place of
// the converted ones. Returns the reason when nothing could be painted.
std::optional<QString> PrintRuby(QPagedPaintDevice& device, const MarkingPasses& passes,
                                 const ConversionOptions& options, std::u16string_view source,
                                 const Corrections* corrections = nullptr);

// The print preview, modal and owned by `owner`, with margins of 20 mm; its print button
// opens the print dialog, which can also print to a PDF file. `paint` paints the pages each
// time the preview or the printer needs them. Returns the reason when painting failed.
std::optional<QString> ShowPrintPreview(
    QWidget* owner, const std::function<std::optional<QString>(QPagedPaintDevice&)>& paint);

}  // namespace quillet
