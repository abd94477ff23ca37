#include "engine/AnnotatedStream.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace quillet {

namespace {

constexpr std::u16string_view kSpacedMarker = u" @$";
constexpr std::u16string_view kMarker = u"@$";

}  // namespace

AnnotatedStream::AnnotatedStream(const MarkingPasses& passes, const ConversionOptions& options,
                                 Sink sink, YieldFn yield, std::size_t chunkUnits)
    : passes_(passes),
      letterCase_(options.LetterCase),
      sink_(std::move(sink)),
      yieldFn_(yield),
      yield_(yieldFn_),
      stream_(passes, options,
              ConversionStream::Chunks(
                  [this](std::u16string_view source, std::u16string_view converted) {
                      Annotate(source, converted);
                  }),
              std::move(yield), chunkUnits) {}

void AnnotatedStream::Feed(std::u16string_view piece) { stream_.Feed(piece); }

void AnnotatedStream::Finish() { stream_.Finish(); }

std::u16string_view AnnotatedStream::Syllable(std::u16string_view converted, std::size_t& pos) {
    // The passes write each syllable followed by " @$"; a syllable never holds '@'.
    const std::size_t start = std::min(pos, converted.size());
    std::size_t end = converted.find(kSpacedMarker, start);
    if (end == std::u16string_view::npos) end = converted.size();
    pos = end + kSpacedMarker.size();
    const std::u16string_view syllable = converted.substr(start, end - start);
    if (letterCase_ != Casing::Upper && letterCase_ != Casing::Lower) return syllable;
    // syllables_ has room for twice the chunk, so the views handed out so far stay valid.
    const std::size_t from = syllables_.size();
    for (std::size_t i = 0; i < syllable.size();) {
        UChar32 c;
        U16_NEXT(syllable.data(), i, syllable.size(), c);
        c = letterCase_ == Casing::Upper ? u_toupper(c) : u_tolower(c);
        if (U_IS_BMP(c)) {
            syllables_.push_back(static_cast<char16_t>(c));
        } else {
            syllables_.push_back(static_cast<char16_t>(U16_LEAD(c)));
            syllables_.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return std::u16string_view(syllables_).substr(from);
}

void AnnotatedStream::Annotate(std::u16string_view source, std::u16string_view converted) {
    runs_.clear();
    syllables_.clear();
    // A code point cases to at most two units per unit: no reallocation while views are out.
    syllables_.reserve(2 * converted.size());
    std::size_t pos = 0;  // in converted
    auto other = [&](std::u16string_view text) {
        if (text.empty()) return;
        runs_.push_back({text, {}});
        pos += text.size();  // the passes copy other text as it is
    };
    if (const std::uint8_t* classes = passes_.MarkedChars()) {
        // The marked characters of the source are its hanzi, each one code unit.
        std::size_t start = 0;
        for (std::size_t i = 0; i < source.size(); ++i) {
            if (!(classes[source[i]] & MarkingPasses::kMarked)) continue;
            other(source.substr(start, i - start));
            runs_.push_back({source.substr(i, 1), Syllable(converted, pos)});
            start = i + 1;
            yield_.Step();
        }
        other(source.substr(start));
    } else {
        // The marking pass written out: each item of its text split at "@$" ends with a hanzi.
        marked_.clear();
        passes_.MarkPass().RunInto(source, marked_, yield_);
        const std::u16string_view marked = marked_.view();
        std::size_t start = 0;
        for (std::size_t end; (end = marked.find(kMarker, start)) != std::u16string_view::npos;
             start = end + kMarker.size()) {
            std::size_t hanzi = end;
            if (hanzi > start) U16_BACK_1(marked.data(), start, hanzi);
            other(marked.substr(start, hanzi - start));
            runs_.push_back({marked.substr(hanzi, end - hanzi), Syllable(converted, pos)});
            yield_.Step();
        }
        other(marked.substr(start));
    }
    if (!runs_.empty()) sink_(runs_);
}

}  // namespace quillet
