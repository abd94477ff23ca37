#include "engine/AnnotatedStream.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace quillet {

namespace {

constexpr std::u16string_view kSpacedMarker = u" @$";
constexpr std::u16string_view kMarker = u"@$";  // the marking pass puts it after a hanzi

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

bool AnnotatedStream::IsHanziSlow(char32_t c) {
    const auto [it, added] = hanzi_.try_emplace(c, false);
    if (added) {
        std::u16string one;
        if (U_IS_BMP(c)) {
            one.push_back(static_cast<char16_t>(c));
        } else {
            one.push_back(U16_LEAD(c));
            one.push_back(U16_TRAIL(c));
        }
        it->second = passes_.MarkHanzi(one) == one + std::u16string(kMarker);
    }
    return it->second;
}

void AnnotatedStream::Annotate(std::u16string_view source, std::u16string_view converted) {
    runs_.clear();
    syllables_.clear();
    // A code point cases to at most two units per unit: no reallocation while views are out.
    syllables_.reserve(2 * converted.size());
    const std::uint8_t* classes = passes_.MarkedChars();
    std::size_t start = 0;  // of the other text not yet in a run
    std::size_t pos = 0;    // in converted
    for (std::size_t i = 0; i < source.size();) {
        const std::size_t at = i;
        bool hanzi;
        if (classes) {
            // Every hanzi is one code unit, marked in the table.
            hanzi = (classes[source[i++]] & MarkingPasses::kMarked) != 0;
        } else {
            UChar32 c;
            U16_NEXT(source.data(), i, source.size(), c);
            hanzi = IsHanziSlow(static_cast<char32_t>(c));
        }
        if (!hanzi) continue;
        if (at > start) {
            runs_.push_back({source.substr(start, at - start), {}});
            pos += at - start;  // the passes copy other text as it is
        }
        runs_.push_back({source.substr(at, i - at), Syllable(converted, pos)});
        start = i;
        yield_.Step();
    }
    if (start < source.size()) runs_.push_back({source.substr(start), {}});
    if (!runs_.empty()) sink_(runs_);
}

}  // namespace quillet
