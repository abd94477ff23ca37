#include "engine/ConversionStream.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "engine/LetterCase.h"
#include "engine/NameReading.h"
#include "engine/SyllableMark.h"
#include "engine/SyllableStyle.h"
#include "engine/YiBuTones.h"

namespace quillet {

namespace {

LayoutKind LayoutKindOf(Display display) {
    switch (display) {
        case Display::PinyinHanzi:
            return LayoutKind::PinyinHanzi;
        case Display::PinyinLines:
            return LayoutKind::PinyinLines;
        case Display::PinyinHanziLines:
            return LayoutKind::PinyinHanziLines;
        case Display::PinyinOnly:
            break;
    }
    return LayoutKind::PinyinOnly;
}

}  // namespace

ConversionStream::ConversionStream(const MarkingPasses& passes, const ConversionOptions& options,
                                   Sink sink, YieldFn yield, std::size_t chunkUnits)
    : passes_(passes),
      toned_(options.ToneStyle != Tone::Plain),
      yiBu_(toned_ && options.YiBuTones == YiBu::Teaching),
      withHanzi_(options.DisplayMode != Display::PinyinOnly),
      letterCase_(options.LetterCase),
      syllableStyle_(SyllableStyleOf(options)),
      names_(options.Names),
      chunkUnits_(std::max<std::size_t>(chunkUnits, 1)),
      sink_(std::move(sink)),
      yieldFn_(std::move(yield)),
      yield_(yieldFn_),
      layout_(LayoutKindOf(options.DisplayMode), options.ItemsPerLine, passes.MarkedChars()) {
    // A long hanzi line is written and handed on in pieces of about two chunks.
    layout_.SetDrain([this] { Flush(false); }, 2 * chunkUnits_ + 64);
}

ConversionStream::ConversionStream(const MarkingPasses& passes, const ConversionOptions& options,
                                   Chunks chunks, YieldFn yield, std::size_t chunkUnits)
    : ConversionStream(
          passes,
          [&] {
              ConversionOptions o = options;
              o.DisplayMode = Display::PinyinOnly;
              return o;
          }(),
          Sink{}, std::move(yield), chunkUnits) {
    chunkSink_ = std::move(chunks.sink);
}

void ConversionStream::Feed(std::u16string_view piece) {
    if (piece.empty()) return;
    fed_ = true;
    if (held_.empty()) {
        const std::size_t used = Consume(piece, false);
        held_.assign(piece.substr(used));
    } else {
        held_.append(piece);
        const std::size_t used = Consume(held_.view(), false);
        held_.EraseFront(used);
    }
}

void ConversionStream::Finish() {
    if (!fed_) return;
    Consume(held_.view(), true);
    held_.clear();
    if (chunkSink_) return;
    {
        TextWriter out(laidOut_);
        layout_.Finish(out, yield_);
    }
    Flush(true);
}

std::size_t ConversionStream::HeldUnits() const {
    const std::u16string_view held = held_.view();
    if (held.empty() || passes_.IsKeyChar(held[0]) || U16_IS_TRAIL(held[0])) return held.size();
    // The character a cut was made before (or the text's first, where it would be one) stands
    // before the run: with the LF of a CR LF, or as a surrogate pair.
    const bool pair = held.size() > 1 && ((held[0] == u'\r' && held[1] == u'\n') ||
                                          (U16_IS_LEAD(held[0]) && U16_IS_TRAIL(held[1])));
    return held.size() - (pair ? 2 : 1);
}

bool ConversionStream::IsCut(std::u16string_view text, std::size_t p) const {
    const char16_t c = text[p];
    return !passes_.IsKeyChar(c) && !U16_IS_TRAIL(c) && !(c == u'\n' && text[p - 1] == u'\r');
}

std::size_t ConversionStream::FindCut(std::u16string_view text, std::size_t pos) {
    const std::size_t limit = pos + chunkUnits_;  // below text.size()
    if (scanned_ < chunkUnits_) {
        for (std::size_t p = limit; p > pos + scanned_; --p)
            if (IsCut(text, p)) return p;
        scanned_ = chunkUnits_;
    }
    for (std::size_t p = pos + scanned_ + 1; p < text.size(); ++p)
        if (IsCut(text, p)) return p;
    scanned_ = text.size() - 1 - pos;
    return 0;
}

std::size_t ConversionStream::Consume(std::u16string_view text, bool last) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t cut = text.size() - pos > chunkUnits_ ? FindCut(text, pos) : 0;
        if (cut == 0 && !last) break;
        const std::size_t end = cut == 0 ? text.size() : cut;
        Convert(text.substr(pos, end - pos));
        pos = end;
        scanned_ = 0;
    }
    return pos;
}

void ConversionStream::Convert(std::u16string_view chunk) {
    // A kSyllableMark of the source occurs in no key, so the pieces around it convert as the
    // whole chunk would; it goes on as text.
    for (std::size_t start = 0;;) {
        const std::size_t mark = FindMark(chunk.data(), start, chunk.size());
        if (mark > start) ConvertRun(chunk.substr(start, mark - start));
        if (mark == chunk.size()) break;
        ++convertedSource_;
        if (chunkSink_) {
            chunkSink_(chunk.substr(mark, 1), chunk.substr(mark, 1));
        } else {
            layout_.AddSourceMark();
            LayOut();
        }
        start = mark + 1;
    }
}

void ConversionStream::ConvertRun(std::u16string_view run) {
    // A run longer than a chunk (no cut point in it) goes through the steps in pieces of about
    // a chunk, each ended where no word of the passes and no rule of the 一/不 step reaches
    // across, so that the buffers hold one piece of it, not the whole run.
    auto cuttable = [&](std::size_t p) {
        const char16_t c = run[p];
        return !U16_IS_TRAIL(c) && !(c == u'\n' && run[p - 1] == u'\r') &&
               (!yiBu_ || YiBuCanCutAt(run, p));
    };
    std::size_t from = 0;
    while (run.size() - from > chunkUnits_) {
        const std::size_t end = passes_.CutInRun(run, from, from + chunkUnits_, toned_, cuttable);
        if (end == run.size()) break;
        ConvertPiece(run.substr(from, end - from));
        from = end;
    }
    ConvertPiece(run.substr(from));
}

void ConversionStream::ConvertPiece(std::u16string_view piece) {
    TextStore& converted = layout_.Converted();
    const std::size_t before = converted.size();
    userYiBu_.clear();
    passes_.ConvertWordsThenChars(piece, toned_, converted, yield_,
                                  yiBu_ && passes_.HasUserRows() ? &userYiBu_ : nullptr);
    if (names_)
        names_->ReadSurnames(passes_, piece, converted, before, toned_, atNameStart_, nameScratch_);
    if (yiBu_)
        ChangeYiBuTones(passes_, piece, converted.data() + before, converted.size() - before,
                        passes_.HasUserRows() ? &userYiBu_ : nullptr);
    if (syllableStyle_.Changes())
        RewriteSyllables(passes_, piece, converted, before, syllableStyle_, syllableScratch_);
    convertedSource_ += piece.size();
    if (chunkSink_) {
        chunkSink_(piece, converted.view().substr(before));
        converted.clear();
        return;
    }
    if (withHanzi_) {
        if (passes_.MarkedChars())
            layout_.Marked().append(piece);
        else
            passes_.MarkPass().RunInto(piece, layout_.Marked(), yield_);
    }
    LayOut();
}

void ConversionStream::LayOut() {
    {
        TextWriter out(laidOut_);
        layout_.Lay(out, yield_);
    }
    Flush(false);
}

void ConversionStream::Flush(bool last) {
    std::u16string_view text = laidOut_.view();
    if (letterCase_ == Casing::Upper || letterCase_ == Casing::Lower) {
        cased_.clear();
        std::size_t i = 0;
        std::size_t end = text.size();
        if (pendingLead_ != 0 && (last || end > 0)) {
            const bool paired = end > 0 && U16_IS_TRAIL(text[0]);
            const char16_t pair[] = {pendingLead_, paired ? text[0] : u'\0'};
            AppendInLetterCase(std::u16string_view(pair, paired ? 2 : 1), letterCase_, cased_);
            i = paired ? 1 : 0;
            pendingLead_ = 0;
        }
        // A pair is cased as one code point, so a lead surrogate at the end waits for what
        // follows it.
        if (!last && end > i && U16_IS_LEAD(text[end - 1])) pendingLead_ = text[--end];
        AppendInLetterCase(text.substr(i, end - i), letterCase_, cased_);
        text = cased_;
    }
    if (sink_) {
        if (!text.empty()) sink_(text);
    } else {
        if (result_.capacity() - result_.size() < text.size()) {
            // Room for the whole result as far as the source converted so far tells.
            std::size_t want = result_.size() + text.size();
            if (expectedSource_ > convertedSource_ && convertedSource_ > 0)
                want = static_cast<std::size_t>(static_cast<double>(want) * 1.05 *
                                                static_cast<double>(expectedSource_) /
                                                static_cast<double>(convertedSource_));
            result_.reserve(want);
        }
        result_.append(text);
    }
    laidOut_.clear();
}

}  // namespace quillet
