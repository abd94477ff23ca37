/*
 * Turns a source text into hanzi with pinyin set above them, lays it out in lines and pages, and
 * paints those pages on a printer or other paged device. PrintRuby goes through PaintRuby, which
 * builds a RubyPagePainter; the painter owns the RubyFonts, a QPainter scaled from layout units to
 * the device, and a RubyLayout whose sink paints each finished line. Annotate feeds the source in
 * pieces to an AnnotatedStream, whose runs pass through WithCorrections and WithoutFirstLine into
 * RubyLayout::Put. LayOutRuby runs the same layout with the caller's sink. Either path makes its
 * Put calls, then Finish, and for painting, Finish or Abort.
 */
#include "app/RubyPrinter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <algorithm>
#include <new>
#include <utility>

#include "app/Fonts.h"
#include "engine/AnnotatedStream.h"
#include "engine/Yield.h"
#include "export/TitleLine.h"

namespace quillet {

namespace {

// No line may begin with these.
bool IsClosing(char32_t c) {
    // A character found here gets no break before it: PutCharacter passes breakBefore false for
    // it, so it stays on the line of what precedes it.
    static constexpr std::u32string_view kClosing =
        U"，。、；：？！）》」』】〕〉〗〙〛”’…—～·％‰℃％，．：；？！）］｝｠｣,.;:?!)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

// No line may end with these.
bool IsOpening(char32_t c) {
    // A character found here makes the next atom join its group, so it never ends a line by
    // itself.
    static constexpr std::u32string_view kOpening = U"（《「『【〔〈〖〘〚“‘（［｛｟｢([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

// Characters that stand on their own, like hanzi: a line may break before and after each.
bool IsIdeographic(char32_t c) {
    // The ranges are wide: every BMP code point from 0x2E80 up to the surrogates counts, as does
    // everything from 0x20000 up. Each such character becomes its own atom and ends any open word.
    return (c >= 0x2E80 && c < 0xD800) || (c >= 0xF900 && c < 0xFFF0) || c >= 0x20000;
}

}  // namespace

namespace {

// A 1 × 1 image of the layout's resolution, to measure the fonts on (only read, so any
// thread may use it).
const QPaintDevice* MetricsDevice() {
    // C++ runs this initialiser once, even when several threads call at the same time. An inch is
    // 0.0254 m, so kDotsPerInch / 0.0254 gives dots per metre. Metrics taken on this image come
    // out in layout units, whatever the printer's resolution.
    static const QImage image = [] {
        QImage made(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(RubyFonts::kDotsPerInch / 0.0254);
        made.setDotsPerMeterX(dotsPerMetre);
        made.setDotsPerMeterY(dotsPerMetre);
        return made;
    }();
    return &image;
}

}  // namespace

namespace {

// The hanzi font of the settings, in `points`: their family first, then the Song faces.
QFont HanziFont(const PageSettings& settings, qreal points, bool bold = false) {
    // An empty hanziFont leaves SongFont's family list unchanged; otherwise the chosen family goes
    // first and the Song faces stay as fallbacks.
    QFont font = SongFont(points, bold);
    if (!settings.hanziFont.empty())
        font.setFamilies(QStringList{QString::fromStdString(settings.hanziFont)} + font.families());
    return font;
}

// The legend of the tone colours: a sample syllable of each tone, its colour from kToneColours.
struct LegendItem {
    const char16_t* text;
    int tone;
};
// The tone numbers 1 to 4, and 0 for the neutral tone, index kToneColours directly through
// ToneColour.
constexpr LegendItem kLegend[] = {
    {u"一声 ā", 1}, {u"二声 á", 2}, {u"三声 ǎ", 3}, {u"四声 à", 4}, {u"轻声 a", 0}};
constexpr char16_t kLegendGap[] = u"\u3000";

QColor ToneColour(int tone) {
    // The colour string is parsed by QColor; a string it cannot parse gives an invalid colour.
    const std::string_view css = kToneColours[static_cast<std::size_t>(tone)];
    return QColor(QLatin1String(css.data(), static_cast<qsizetype>(css.size())));
}

// Fonts sized in points of the layout, made to paint at the same size on the painter's device.
QFont ForDevice(const QPainter& painter, QFont font) {
    // The painter is already scaled by the ratio of device DPI to kDotsPerInch, so a font on a
    // device reporting twice that DPI has its point size halved, and the glyphs end up the size
    // measured in the layout. A null device or a DPI of 0 leaves the font as it is.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : RubyFonts::kDotsPerInch;
    if (dpi > 0 && dpi != RubyFonts::kDotsPerInch)
        font.setPointSizeF(font.pointSizeF() * RubyFonts::kDotsPerInch / dpi);
    return font;
}

// Centres the title and wraps it within the width; HeadingHeight and PaintRubyHeading both use it,
// so the measured height matches the painted one.
constexpr int kTitleFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

// The settings' sizes are multiplied by 0.75. For example, hanziSize 24 gives an 18-point hanzi
// font, a 22.5-point bold title (×1.25) and a 10.8-point legend (×0.6).
RubyFonts::RubyFonts(const PageSettings& settings)
    : hanzi(HanziFont(settings, settings.hanziSize * 0.75)),
      pinyin(SongFont(settings.pinyinSize * 0.75)),
      title(HanziFont(settings, settings.hanziSize * 0.75 * 1.25, true)),
      legend(HanziFont(settings, settings.hanziSize * 0.75 * 0.6)),
      hanziMetrics(hanzi, MetricsDevice()),
      pinyinMetrics(pinyin, MetricsDevice()),
      centred(settings.centred),
      toneColours(settings.toneColours),
      titleLine(QString::fromStdU16String(settings.titleLine)) {
    // One pinyin space, added to every cell that is not of even width, so neighbouring syllables
    // do not touch.
    cellGap = pinyinMetrics.horizontalAdvance(QLatin1Char(' '));
    // As on the web page: wide enough for the hanzi and a gap, and for most syllables.
    if (settings.evenColumns)
        evenCell = std::max(1.3 * settings.hanziSize, 3.6 * settings.pinyinSize) * kUnitsPerPixel;
    // The syllables sit close above the hanzi, whose font leaves room above its glyphs; the
    // lines are set apart by the line spacing (never so close that a line's syllables touch
    // the hanzi above), so that each line of pinyin goes with the hanzi below.
    const qreal hanziTop = -hanziMetrics.tightBoundingRect(QStringLiteral("国")).top();
    // The pinyin baseline is one ascent below the line top. The hanzi baseline sits below the
    // pinyin's descent (with 30% more), plus the height of the ink of 国 above its baseline, so the
    // hanzi glyphs start just under the syllables.
    pinyinBase = pinyinMetrics.ascent();
    hanziBase = pinyinBase + pinyinMetrics.descent() * 1.3 + hanziTop;
    // Example: lineSpacing 150 and hanziSize 20 ask for 30 pixels, in layout units; the line keeps
    // at least its content height plus half a hanzi descent.
    lineHeight = std::max(hanziBase + hanziMetrics.descent() * 1.5,
                          settings.lineSpacing / 100.0 * settings.hanziSize * kUnitsPerPixel);
}

qreal RubyFonts::HeadingHeight(qreal width) const {
    qreal height = 0;
    if (!titleLine.isEmpty()) {
        const QFontMetricsF metrics(title, MetricsDevice());
        height += metrics.boundingRect(QRectF(0, 0, width, 1e9), kTitleFlags, titleLine).height() +
                  hanziMetrics.height() * 0.6;
    }
    if (toneColours) height += QFontMetricsF(legend, MetricsDevice()).height() * 1.6;
    return height;
}

// Paints from the painter's origin, so it belongs at the top of page 1 before any line; RubyLayout
// leaves room for it through HeadingHeight.
void PaintRubyHeading(QPainter& painter, const RubyFonts& fonts, qreal width) {
    qreal y = 0;
    if (!fonts.titleLine.isEmpty()) {
        painter.setFont(ForDevice(painter, fonts.title));
        const QFontMetricsF metrics(fonts.title, MetricsDevice());
        const QRectF box =
            metrics.boundingRect(QRectF(0, 0, width, 1e9), kTitleFlags, fonts.titleLine);
        painter.drawText(QRectF(0, 0, width, box.height()), kTitleFlags, fonts.titleLine);
        y += box.height() + fonts.hanziMetrics.height() * 0.6;
    }
    if (!fonts.toneColours) return;
    const QFontMetricsF metrics(fonts.legend, MetricsDevice());
    const QString gap = QString::fromUtf16(kLegendGap);
    // The total width, with the 4 gaps between the 5 items, centres the legend across the width.
    qreal total = 0;
    for (const LegendItem& item : kLegend)
        total += metrics.horizontalAdvance(QString::fromUtf16(item.text));
    total += metrics.horizontalAdvance(gap) * (std::size(kLegend) - 1);
    // Kept because each item changes the pen to its tone colour; it is restored after the loop.
    const QPen pen = painter.pen();
    painter.setFont(ForDevice(painter, fonts.legend));
    qreal x = (width - total) / 2;
    // The legend's baseline is 0.3 of a legend line below the title's gap, inside the 1.6 lines
    // HeadingHeight reserves.
    const qreal base = y + metrics.height() * 0.3 + metrics.ascent();
    for (const LegendItem& item : kLegend) {
        const QString text = QString::fromUtf16(item.text);
        painter.setPen(ToneColour(item.tone));
        painter.drawText(QPointF(x, base), text);
        x += metrics.horizontalAdvance(text) + metrics.horizontalAdvance(gap);
    }
    painter.setPen(pen);
}

// An atom without pinyin is drawn at its x on the hanzi baseline. An atom with pinyin has both its
// syllable and its hanzi centred on the middle of its cell, measured with the layout's metrics,
// which the painter's transform maps to the device.
void PaintRubyLine(QPainter& painter, const RubyFonts& fonts, qreal y,
                   std::span<const RubyAtom> line) {
    // The painter's transform maps layout units onto the device; the fonts are sized in
    // points of the device, so on a device of another resolution they are sized to match.
    const QFont hanzi = ForDevice(painter, fonts.hanzi), pinyin = ForDevice(painter, fonts.pinyin);
    const QPen pen = painter.pen();
    for (const RubyAtom& atom : line) {
        if (atom.pinyin.isEmpty()) {
            painter.setFont(hanzi);
            painter.drawText(QPointF(atom.x, y + fonts.hanziBase), atom.text);
            continue;
        }
        const qreal middle = atom.x + atom.width / 2;
        painter.setFont(pinyin);
        if (fonts.toneColours) {
            // A view over the QString's UTF-16 units, with no copy, for ToneOfSyllable.
            const std::u16string_view syllable(
                reinterpret_cast<const char16_t*>(atom.pinyin.utf16()),
                static_cast<std::size_t>(atom.pinyin.size()));
            painter.setPen(ToneColour(ToneOfSyllable(syllable)));
        }
        painter.drawText(QPointF(middle - fonts.pinyinMetrics.horizontalAdvance(atom.pinyin) / 2,
                                 y + fonts.pinyinBase),
                         atom.pinyin);
        // The pen is reset only when a tone colour replaced it, so the hanzi keep the ordinary
        // pen.
        if (fonts.toneColours) painter.setPen(pen);
        painter.setFont(hanzi);
        painter.drawText(QPointF(middle - fonts.hanziMetrics.horizontalAdvance(atom.text) / 2,
                                 y + fonts.hanziBase),
                         atom.text);
    }
}

// The first lines start below the heading, but never lower than half the page. Later pages start
// at 0, so the heading space is kept on the first page only.
RubyLayout::RubyLayout(const RubyFonts& fonts, QSizeF page, LineSink sink)
    : fonts_(fonts),
      pageWidth_(page.width()),
      pageHeight_(page.height()),
      sink_(std::move(sink)),
      y_(std::min(fonts.HeadingHeight(page.width()), page.height() / 2)) {}

// A run with pinyin becomes one cell; any other run goes through PutOther character by character.
// A cell after opening punctuation gets no break before it, so for example 「 stays with the hanzi
// that follows it.
void RubyLayout::Put(std::span<const AnnotatedRun> runs) {
    for (const AnnotatedRun& run : runs) {
        if (run.pinyin.empty()) {
            PutOther(run.text);
            continue;
        }
        // Cleared so that a CR, a cell, then an LF still give two line breaks, not one.
        afterCr_ = false;
        RubyAtom cell{QString::fromStdU16String(std::u16string(run.text)),
                      QString::fromStdU16String(std::u16string(run.pinyin))};
        // Example: a hanzi 18 wide, pinyin 30 wide and a gap of 4 give a cell 34 wide; with
        // evenColumns every cell is evenCell wide.
        cell.width = fonts_.evenCell > 0
                         ? fonts_.evenCell
                         : std::max(fonts_.hanziMetrics.horizontalAdvance(cell.text),
                                    fonts_.pinyinMetrics.horizontalAdvance(cell.pinyin)) +
                               fonts_.cellGap;
        AddAtom(std::move(cell), !afterOpening_);
        afterOpening_ = false;
    }
}

// Joins surrogate pairs into one code point; CR LF counts as a single line end, and a lone CR or
// LF ends a line too. A space adds one hanzi-font space of pending width and a TAB four, both
// applied when the next group is committed.
void RubyLayout::PutOther(std::u16string_view text) {
    const QStringView units(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < units.size();) {
        const qsizetype start = i;
        char32_t c = units[i++].unicode();
        if (QChar::isHighSurrogate(c) && i < units.size() && units[i].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), units[i++].unicode());
        }
        // For "\r\n", the CR ends the line and sets afterCr_, so the LF is skipped here.
        if (c == u'\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == u'\r';
        if (c == u'\r' || c == u'\n') {
            EndLine();
        } else if (c == u' ' || c == u'\t') {
            CommitGroup();
            pendingSpace_ +=
                fonts_.hanziMetrics.horizontalAdvance(QLatin1Char(' ')) * (c == u' ' ? 1 : 4);
            afterOpening_ = false;
        } else {
            PutCharacter(c, units.sliced(start, i - start));
        }
    }
}

// Letters and digits, which are not "alone", extend the open word as long as the whole word still
// fits the page width; the word is measured again each time so its width stays exact.
void RubyLayout::PutCharacter(char32_t c, QStringView units) {
    const bool closing = IsClosing(c);
    const bool opening = IsOpening(c);
    const bool alone = closing || opening || IsIdeographic(c);
    if (!alone && wordOpen_) {
        RubyAtom& word = group_.back();
        const qreal width = fonts_.hanziMetrics.horizontalAdvance(word.text + units.toString());
        // A word wider than the line is cut where it would pass the edge.
        if (width <= pageWidth_) {
            word.text += units;
            word.width = width;
            return;  // a letter of a word: no opening punctuation
        }
    }
    RubyAtom piece{units.toString(), QString()};
    piece.width = fonts_.hanziMetrics.horizontalAdvance(piece.text);
    // Closing punctuation never takes a break before it, and nothing takes one right after opening
    // punctuation.
    AddAtom(std::move(piece), !closing && !afterOpening_);
    // Set after AddAtom, which clears wordOpen_, so a letter opens a word that the next letter may
    // extend.
    wordOpen_ = !alone;
    afterOpening_ = opening;
}

// With breakBefore, the pending group goes onto the line first, so a line break may fall here;
// otherwise the atom joins that group and moves with it as one unit.
void RubyLayout::AddAtom(RubyAtom atom, bool breakBefore) {
    if (breakBefore) CommitGroup();
    group_.push_back(std::move(atom));
    wordOpen_ = false;
}

// Places the whole group on the current line if it fits there with its pending space; otherwise
// the line is emitted first. Example: pageWidth 500, lineX 480, space 5 and width 30 give 515 >
// 500, so the line is emitted and the group starts at 0.
void RubyLayout::CommitGroup() {
    wordOpen_ = false;
    if (group_.empty()) return;
    qreal width = 0;
    for (const RubyAtom& atom : group_) width += atom.width;
    // Spaces where a long line was wrapped are dropped; those that begin a source line stay.
    qreal space = line_.empty() && lineWrapped_ ? 0 : pendingSpace_;
    pendingSpace_ = 0;
    if (!line_.empty() && lineX_ + space + width > pageWidth_) {
        EmitLine();
        lineWrapped_ = true;
        space = 0;
    }
    lineX_ += space;
    for (RubyAtom& atom : group_) {
        // A group wider than a whole line is cut between its atoms.
        if (!line_.empty() && lineX_ + atom.width > pageWidth_) {
            EmitLine();
            lineWrapped_ = true;
        }
        Place(std::move(atom));
    }
    group_.clear();
}

void RubyLayout::Place(RubyAtom&& atom) {
    atom.x = lineX_;
    lineX_ += atom.width;
    line_.push_back(std::move(atom));
}

// Emits the line even when it is empty, so a blank source line still takes up one lineHeight.
void RubyLayout::EndLine() {
    CommitGroup();
    EmitLine();
    pendingSpace_ = 0;
    lineWrapped_ = false;
    afterOpening_ = false;
}

// Starts a new page when the line would pass the bottom, unless y_ is already 0. A line taller
// than the page then goes on a fresh page, instead of pushing page after page.
void RubyLayout::EmitLine() {
    if (y_ > 0 && y_ + fonts_.lineHeight > pageHeight_) {
        ++page_;
        y_ = 0;
    }
    // With centring, the whole line moves right by half the space left after its last atom's right
    // edge.
    if (fonts_.centred && !line_.empty()) {
        const qreal shift = (pageWidth_ - (line_.back().x + line_.back().width)) / 2;
        if (shift > 0)
            for (RubyAtom& atom : line_) atom.x += shift;
    }
    // The span points into line_, which is cleared right after, so the sink must use it before
    // returning.
    sink_(page_, y_, line_);
    y_ += fonts_.lineHeight;
    line_.clear();
    lineX_ = 0;
}

// Commits the last group. An empty line is emitted only by EndLine, so a source ending in a line
// break adds no blank line at the end.
void RubyLayout::Finish() {
    CommitGroup();
    if (!line_.empty()) EmitLine();
}

// If begin fails, the constructor returns before scaling or making layout_. Otherwise the painter
// is scaled so that one layout unit covers device DPI / kDotsPerInch device pixels, and the page
// size is turned into layout units on each axis.
RubyPagePainter::RubyPagePainter(QPagedPaintDevice& device, const PageSettings& settings,
                                 int firstPage, int lastPage)
    : device_(device), fonts_(settings), firstPage_(firstPage), lastPage_(lastPage) {
    if (!painter_.begin(&device_)) return;
    scale_ = qreal(device_.logicalDpiX()) / RubyFonts::kDotsPerInch;
    painter_.scale(scale_, qreal(device_.logicalDpiY()) / RubyFonts::kDotsPerInch);
    const QSizeF page(device_.width() / scale_,
                      device_.height() * RubyFonts::kDotsPerInch / qreal(device_.logicalDpiY()));
    pageWidth_ = page.width();
    layout_ = std::make_unique<RubyLayout>(
        fonts_, page, [this](int number, qreal y, std::span<const RubyAtom> line) {
            PaintLine(number, y, line);
        });
}

// Lines outside the chosen range are still laid out but not painted, so page numbers match those
// of the whole document.
void RubyPagePainter::PaintLine(int page, qreal y, std::span<const RubyAtom> line) {
    if (page < firstPage_ || page > lastPage_) return;
    if (page != devicePage_) StartPage(page);
    PaintRubyLine(painter_, fonts_, y, line);
}

// The first painted page uses the page the device already holds; each later one calls newPage.
// Only page 1 gets the heading, even when painting starts further on.
void RubyPagePainter::StartPage(int page) {
    if (devicePage_ != 0) device_.newPage();
    devicePage_ = page;
    ++painted_;
    if (page == 1) PaintRubyHeading(painter_, fonts_, pageWidth_);
}

void RubyPagePainter::Finish() {
    if (!IsActive()) return;
    layout_->Finish();
    // A text with no lines still has its title.
    if (devicePage_ == 0 && firstPage_ <= 1) StartPage(1);
    painter_.end();
}

void RubyPagePainter::Abort() {
    if (!IsActive()) return;
    // A QPrinter drops the job; any other device only has its painting ended.
    if (auto* printer = dynamic_cast<QPrinter*>(&device_)) printer->abort();
    painter_.end();
}

namespace {

// The source is fed to the conversion in pieces of this many units, so that the share done
// is known.
constexpr std::size_t kPieceUnits = 1 << 16;

QString OutOfMemory() {
    return QCoreApplication::translate("quillet::RubyPrinter", "内存不足，无法打印。");
}

// Converts `source` into annotated runs for `put`. `keepGoing` is asked every few thousand
// characters with the share of the source done; false stops the conversion.
std::optional<QString> Annotate(const MarkingPasses& passes, const ConversionOptions& options,
                                std::u16string_view source, const AnnotatedStream::Sink& put,
                                const std::function<bool(double done)>& keepGoing) {
    // Captured by reference, so checks made inside the stream report the share done at the start
    // of the current piece. For 200000 units, pieces start at 0, 65536, 131072 and 196608, giving
    // about 0, 0.33, 0.66 and 0.98.
    double done = 0;
    try {
        AnnotatedStream stream(passes, options, put, [&] { return keepGoing(done); });
        for (std::size_t at = 0; at < source.size(); at += kPieceUnits) {
            done = double(at) / double(source.size());
            stream.Feed(source.substr(at, kPieceUnits));
        }
        // A stop is not a problem: Annotate returns nothing, and each caller tells a stop apart by
        // its own flag.
        if (!keepGoing(1)) return std::nullopt;
        stream.Finish();
    } catch (const RunAbandoned&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
    return std::nullopt;
}

}  // namespace

// Lays out without painting: the caller's sink gets every line with its page and y. Progress
// reports the pages so far with the share done; a stop returns nothing and skips Finish.
std::optional<QString> LayOutRuby(const RubyDocument& document, const RubyFonts& fonts, QSizeF page,
                                  const RubyLayout::LineSink& sink, PrintJobControl* control) {
    RubyLayout layout(fonts, page, sink);
    bool stopped = false;
    auto keepGoing = [&](double done) {
        if (!control) return true;
        if (control->progress) control->progress(layout.Pages(), done);
        stopped = control->stop.load();
        return !stopped;
    };
    AnnotatedStream::Sink put = [&layout](std::span<const AnnotatedRun> runs) { layout.Put(runs); };
    // Each run passes through WithCorrections first, then WithoutFirstLine, before it reaches the
    // layout.
    if (document.page.titleFromFirstLine) put = WithoutFirstLine(std::move(put));
    if (auto problem =
            Annotate(*document.passes, document.options, *document.source,
                     WithCorrections(document.corrections.get(), std::move(put)), keepGoing)) {
        return problem;
    }
    if (stopped) return std::nullopt;
    try {
        layout.Finish();
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
    return std::nullopt;
}

namespace {

std::optional<QString> PaintRuby(QPagedPaintDevice& device, const MarkingPasses& passes,
                                 const ConversionOptions& options, std::u16string_view source,
                                 const Corrections* corrections, const PageChoice& page,
                                 int firstPage, int lastPage, PrintJobControl* control) {
    // Without an active painter, no layout is made and the message says the device could not be
    // opened.
    RubyPagePainter painter(device, SettingsForSource(page, source), firstPage, lastPage);
    if (!painter.IsActive())
        return QCoreApplication::translate("quillet::RubyPrinter",
                                           "无法开始打印（打印机或 PDF 文件不可用）。");
    bool stopped = false;
    auto keepGoing = [&](double done) {
        if (control) {
            if (control->progress) control->progress(painter.Pages(), done);
            stopped = control->stop.load();
            if (stopped) return false;
        }
        // The pages after the range need not be laid out.
        return painter.Pages() <= lastPage;
    };
    AnnotatedStream::Sink put = [&painter](std::span<const AnnotatedRun> runs) {
        painter.Put(runs);
    };
    if (page.titleFromFirstLine) put = WithoutFirstLine(std::move(put));
    std::optional<QString> problem =
        Annotate(passes, options, source, WithCorrections(corrections, std::move(put)), keepGoing);
    // On a problem or a stop, the job is aborted instead of finished.
    if (problem || stopped) {
        painter.Abort();
        return problem;
    }
    try {
        painter.Finish();
    } catch (const std::bad_alloc&) {
        painter.Abort();
        return OutOfMemory();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> PrintRuby(QPagedPaintDevice& device, const RubyDocument& document,
                                 int firstPage, int lastPage, PrintJobControl* control) {
    return PaintRuby(device, *document.passes, document.options, *document.source,
                     document.corrections.get(), document.page, firstPage, lastPage, control);
}

std::optional<QString> PrintRuby(QPagedPaintDevice& device, const MarkingPasses& passes,
                                 const ConversionOptions& options, std::u16string_view source,
                                 int firstPage, int lastPage, PrintJobControl* control) {
    // Prints without corrections and with default page settings.
    return PaintRuby(device, passes, options, source, nullptr, PageChoice{}, firstPage, lastPage,
                     control);
}

}  // namespace quillet
