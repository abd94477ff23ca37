#include "engine/AnnotatedStream.h"

#include <unicode/utf16.h>

#include <algorithm>

#include "engine/LetterCase.h"
#include "engine/SyllableMark.h"

namespace quillet {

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

std::u16string_view AnnotatedStream::Syllable(std::u16string_view converted, std::size_t& pos) {
    // The passes write each syllable followed by kSpacedMark; a syllable never holds the mark.
    const std::size_t start = std::min(pos, converted.size());
    std::size_t end = converted.find(kSpacedMark, start);
    if (end == std::u16string_view::npos) end = converted.size();
    pos = end + kSpacedMark.size();
    const std::u16string_view syllable = converted.substr(start, end - start);
    if (letterCase_ != Casing::Upper && letterCase_ != Casing::Lower) return syllable;
    // syllables_ has room for twice the chunk, so the views handed out so far stay valid.
    const std::size_t from = syllables_.size();
    AppendInLetterCase(syllable, letterCase_, syllables_);
    return std::u16string_view(syllables_).substr(from);
}

bool AnnotatedStream::IsHanziSlow(char32_t c) {
    const auto [it, added] = hanzi_.try_emplace(c, false);
    if (added) {
        char16_t units[U16_MAX_LENGTH];
        std::int32_t length = 0;
        U16_APPEND_UNSAFE(units, length, static_cast<UChar32>(c));
        const std::u16string one(units, static_cast<std::size_t>(length));
        it->second = passes_.MarkHanzi(one) == one + kSyllableMark;
    }
    return it->second;
}

std::size_t AnnotatedStream::PutOther(std::u16string_view text, bool whole) {
    std::size_t done = 0;
    while (text.size() - done > kOtherRunUnits || (whole && done < text.size())) {
        std::size_t size = std::min(kOtherRunUnits, text.size() - done);
        if (size < text.size() - done) {
            // Never between the halves of a pair or between CR and LF.
            const char16_t before = text[done + size - 1], after = text[done + size];
            if ((U16_IS_LEAD(before) && U16_IS_TRAIL(after)) || (before == u'\r' && after == u'\n'))
                --size;
        }
        runs_.push_back({text.substr(done, size), {}});
        done += size;
    }
    return done;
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
            // A hanzi is a marked code unit or a marked surrogate pair.
            const std::size_t length =
                MarkingPasses::StartsMarked(classes, source.data(), i, source.size());
            hanzi = length != 0;
            i += hanzi ? length : 1;
        } else {
            UChar32 c;
            U16_NEXT(source.data(), i, source.size(), c);
            hanzi = IsHanziSlow(static_cast<char32_t>(c));
        }
        if (!hanzi) continue;
        if (at > start || !held_.empty()) {
            // The passes and the steps after them copy other text as it is.
            std::u16string_view other = source.substr(start, at - start);
            pos += other.size();
            if (!held_.empty()) {
                // Only the first stretch of a chunk continues the last chunk's.
                joined_.assign(held_);
                joined_.append(other);
                held_.clear();
                other = joined_;
            }
            PutOther(other, true);
        }
        runs_.push_back({source.substr(at, i - at), Syllable(converted, pos)});
        start = i;
        yield_.Step();
    }
    // Other text at the end waits for the rest of its stretch, but for whole runs of it.
    held_.append(source.substr(start));
    const std::size_t sent = PutOther(held_, false);
    if (!runs_.empty()) sink_(runs_);
    held_.erase(0, sent);
}

void AnnotatedStream::Finish() {
    stream_.Finish();
    runs_.clear();
    PutOther(held_, true);
    if (!runs_.empty()) sink_(runs_);
    held_.clear();
}

}  // namespace quillet
