#include "app/RubyPrinter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <new>
#include <utility>

#include "app/Fonts.h"
#include "engine/AnnotatedStream.h"

namespace quillet {

namespace {

// No line may begin with these.
bool IsClosing(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U"，。、；：？！）》」』】〕〉〗〙〛”’…—～·％‰℃％，．：；？！）］｝｠｣,.;:?!)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

// No line may end with these.
bool IsOpening(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（《「『【〔〈〖〘〚“‘（［｛｟｢([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

// Characters that stand on their own, like hanzi: a line may break before and after each.
bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c < 0xD800) || (c >= 0xF900 && c < 0xFFF0) || c >= 0x20000;
}

}  // namespace

RubyPagePainter::RubyPagePainter(QPagedPaintDevice& device, double hanziPoints)
    : device_(device),
      hanziFont_(SongFont(hanziPoints)),
      pinyinFont_(SongFont(hanziPoints * 0.55)) {
    if (!painter_.begin(&device_)) return;
    pages_ = 1;
    hanziMetrics_.emplace(hanziFont_, &device_);
    pinyinMetrics_.emplace(pinyinFont_, &device_);
    pageWidth_ = device_.width();
    pageHeight_ = device_.height();
    cellGap_ = pinyinMetrics_->horizontalAdvance(QLatin1Char(' '));
    // The syllables sit close above the hanzi, whose font leaves room above its glyphs;
    // the lines are set well apart, so that each line of pinyin goes with the hanzi below.
    const qreal hanziTop = -hanziMetrics_->tightBoundingRect(QStringLiteral("国")).top();
    pinyinBase_ = pinyinMetrics_->ascent();
    hanziBase_ = pinyinBase_ + pinyinMetrics_->descent() * 1.3 + hanziTop;
    lineHeight_ = hanziBase_ + hanziMetrics_->descent() + hanziMetrics_->height() * 0.45;
}

void RubyPagePainter::Put(std::span<const AnnotatedRun> runs) {
    if (!IsActive()) return;
    for (const AnnotatedRun& run : runs) {
        if (run.pinyin.empty()) {
            PutOther(run.text);
            continue;
        }
        afterCr_ = false;
        Atom cell{QString::fromStdU16String(std::u16string(run.text)),
                  QString::fromStdU16String(std::u16string(run.pinyin))};
        cell.width = std::max(hanziMetrics_->horizontalAdvance(cell.text),
                              pinyinMetrics_->horizontalAdvance(cell.pinyin)) +
                     cellGap_;
        AddAtom(std::move(cell), !afterOpening_);
        afterOpening_ = false;
    }
}

void RubyPagePainter::PutOther(std::u16string_view text) {
    const QStringView units(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < units.size();) {
        const qsizetype start = i;
        char32_t c = units[i++].unicode();
        if (QChar::isHighSurrogate(c) && i < units.size() && units[i].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), units[i++].unicode());
        }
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
                hanziMetrics_->horizontalAdvance(QLatin1Char(' ')) * (c == u' ' ? 1 : 4);
            afterOpening_ = false;
        } else {
            PutCharacter(c, units.sliced(start, i - start));
        }
    }
}

void RubyPagePainter::PutCharacter(char32_t c, QStringView units) {
    const bool closing = IsClosing(c);
    const bool opening = IsOpening(c);
    const bool alone = closing || opening || IsIdeographic(c);
    if (!alone && wordOpen_) {
        Atom& word = group_.back();
        const qreal width = hanziMetrics_->horizontalAdvance(word.text + units.toString());
        // A word wider than the line is cut where it would pass the edge.
        if (width <= pageWidth_) {
            word.text += units;
            word.width = width;
            return;  // a letter of a word: no opening punctuation
        }
    }
    Atom piece{units.toString(), QString()};
    piece.width = hanziMetrics_->horizontalAdvance(piece.text);
    AddAtom(std::move(piece), !closing && !afterOpening_);
    wordOpen_ = !alone;
    afterOpening_ = opening;
}

void RubyPagePainter::AddAtom(Atom atom, bool breakBefore) {
    if (breakBefore) CommitGroup();
    group_.push_back(std::move(atom));
    wordOpen_ = false;
}

void RubyPagePainter::CommitGroup() {
    wordOpen_ = false;
    if (group_.empty()) return;
    qreal width = 0;
    for (const Atom& atom : group_) width += atom.width;
    // Spaces where a long line was wrapped are dropped; those that begin a source line stay.
    qreal space = line_.empty() && lineWrapped_ ? 0 : pendingSpace_;
    pendingSpace_ = 0;
    if (!line_.empty() && lineX_ + space + width > pageWidth_) {
        PaintLine();
        lineWrapped_ = true;
        space = 0;
    }
    lineX_ += space;
    for (Atom& atom : group_) {
        // A group wider than a whole line is cut between its atoms.
        if (!line_.empty() && lineX_ + atom.width > pageWidth_) {
            PaintLine();
            lineWrapped_ = true;
        }
        Place(std::move(atom));
    }
    group_.clear();
}

void RubyPagePainter::Place(Atom&& atom) {
    atom.x = lineX_;
    lineX_ += atom.width;
    line_.push_back(std::move(atom));
}

void RubyPagePainter::EndLine() {
    CommitGroup();
    PaintLine();
    pendingSpace_ = 0;
    lineWrapped_ = false;
    afterOpening_ = false;
}

void RubyPagePainter::PaintLine() {
    if (y_ > 0 && y_ + lineHeight_ > pageHeight_) {
        device_.newPage();
        ++pages_;
        y_ = 0;
    }
    for (const Atom& atom : line_) {
        if (atom.pinyin.isEmpty()) {
            painter_.setFont(hanziFont_);
            painter_.drawText(QPointF(atom.x, y_ + hanziBase_), atom.text);
            continue;
        }
        const qreal middle = atom.x + atom.width / 2;
        painter_.setFont(pinyinFont_);
        painter_.drawText(
            QPointF(middle - pinyinMetrics_->horizontalAdvance(atom.pinyin) / 2, y_ + pinyinBase_),
            atom.pinyin);
        painter_.setFont(hanziFont_);
        painter_.drawText(
            QPointF(middle - hanziMetrics_->horizontalAdvance(atom.text) / 2, y_ + hanziBase_),
            atom.text);
    }
    y_ += lineHeight_;
    line_.clear();
    lineX_ = 0;
}

void RubyPagePainter::Finish() {
    if (!IsActive()) return;
    CommitGroup();
    if (!line_.empty()) PaintLine();
    painter_.end();
}

std::optional<QString> PrintRuby(QPagedPaintDevice& device, const MarkingPasses& passes,
                                 const ConversionOptions& options, std::u16string_view source,
                                 const Corrections* corrections) {
    try {
        RubyPagePainter painter(device);
        if (!painter.IsActive())
            return QCoreApplication::translate("quillet::RubyPrinter",
                                               "无法开始打印（打印机或 PDF 文件不可用）。");
        AnnotatedStream stream(
            passes, options,
            WithCorrections(corrections,
                            [&painter](std::span<const AnnotatedRun> runs) { painter.Put(runs); }));
        stream.Feed(source);
        stream.Finish();
        painter.Finish();
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate("quillet::RubyPrinter", "内存不足，无法打印。");
    }
    return std::nullopt;
}

std::optional<QString> ShowPrintPreview(
    QWidget* owner, const std::function<std::optional<QString>(QPagedPaintDevice&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QCoreApplication::translate("quillet::RubyPrinter", "转换成果"));
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer, owner);
    preview.setWindowTitle(QCoreApplication::translate("quillet::RubyPrinter", "打印预览"));
    std::optional<QString> problem;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint, &problem](QPrinter* target) {
                         QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                         problem = paint(*target);
                         QGuiApplication::restoreOverrideCursor();
                     });
    preview.exec();
    return problem;
}

}  // namespace quillet
