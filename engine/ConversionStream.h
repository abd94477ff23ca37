#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ConversionOptions.h"
#include "engine/LineLayout.h"
#include "engine/MarkingPasses.h"
#include "engine/SyllableStyle.h"
#include "engine/Yield.h"

namespace quillet {

// A conversion fed its source in pieces of any size. It converts the text in chunks of
// about chunkUnits characters, each cut before a character that occurs in no key (never
// inside a surrogate pair or between CR and LF), so that no key can match across a cut; a
// run with no such character is held until it ends, however long, and then goes through the
// steps in pieces cut between words (Convert), so that only its text is held whole. The layout
// carries its state from chunk to chunk and the letter case is applied to the output as it is
// produced, so the result is the same, character for character, as converting the whole text at
// once (an empty text gives an empty result). Buffers are reused from chunk to chunk.
//
// Each chunk's converted text goes through the 一/不 step (toned styles) and the syllable step
// (tone numbers, v for ü; SyllableStyle.h) before the layout. A kSyllableMark of the source
// (SyllableMark.h) is cut out of its chunk and goes on as text, so that no step takes it for a
// mark: every character of the source reaches the result.
//
// The result goes to `sink` piece by piece, or, without a sink, is kept for TakeText.
// The count must not be 0. Throws RunAbandoned when the yield function asks to stop; the
// stream is then of no further use.
class ConversionStream {
  public:
    using Sink = std::function<void(std::u16string_view)>;
    static constexpr std::size_t kChunkUnits = 8192;

    // A source chunk and its text after the passes and the 一/不 step, before any layout.
    using ChunkSink =
        std::function<void(std::u16string_view source, std::u16string_view converted)>;
    struct Chunks {
        explicit Chunks(ChunkSink fn) : sink(std::move(fn)) {}
        ChunkSink sink;
    };

    ConversionStream(const MarkingPasses& passes, const ConversionOptions& options, Sink sink = {},
                     YieldFn yield = {}, std::size_t chunkUnits = kChunkUnits);
    // Hands each converted chunk to `chunks` instead of laying it out: the display mode, the
    // count and the letter case play no part, and nothing is kept for TakeText.
    ConversionStream(const MarkingPasses& passes, const ConversionOptions& options, Chunks chunks,
                     YieldFn yield = {}, std::size_t chunkUnits = kChunkUnits);
    ConversionStream(const ConversionStream&) = delete;
    ConversionStream& operator=(const ConversionStream&) = delete;

    void Feed(std::u16string_view piece);
    // Converts what is held and lays out the end; nothing may be fed afterwards.
    void Finish();

    // Without a sink: the whole result, once Finish has run.
    std::u16string TakeText() { return std::move(result_); }
    // Without a sink: the length of the whole source, when known, to size the result once.
    void ExpectSourceUnits(std::size_t units) { expectedSource_ = units; }

    // The source held back because no cut point follows it yet, without the character at its
    // start when that is where the last cut was made: once it is longer than a chunk, the run
    // of characters that no cut point follows.
    std::size_t HeldUnits() const;

  private:
    // Converts the chunks of `text` that end at a cut point (with `last`, all of it) and
    // returns how many characters it took.
    std::size_t Consume(std::u16string_view text, bool last);
    // The last cut point after pos and at most one chunk on, else the first beyond; 0 when
    // the text holds none yet.
    std::size_t FindCut(std::u16string_view text, std::size_t pos);
    bool IsCut(std::u16string_view text, std::size_t p) const;
    // Converts the stretches of a chunk between the kSyllableMarks of the source, and hands
    // each mark on as text.
    void Convert(std::u16string_view chunk);
    // A stretch that holds no kSyllableMark; a run longer than a chunk goes in pieces.
    void ConvertRun(std::u16string_view run);
    // Converts one piece of a stretch and hands it on (laid out, or to the chunk sink).
    void ConvertPiece(std::u16string_view piece);
    // Lays out what the layout holds and writes what is complete.
    void LayOut();
    void Flush(bool last);

    const MarkingPasses& passes_;
    const bool toned_;
    const bool yiBu_;       // the tones of 一 and 不 are changed after the passes
    const bool withHanzi_;  // the layout reads the marked source (every mode but pinyin only)
    const Casing letterCase_;
    const SyllableStyle syllableStyle_;  // tone numbers, v for ü
    const NameReading* names_;           // the name mode's surnames, or null
    bool atNameStart_ = true;            // whether the next piece starts a name
    const std::size_t chunkUnits_;
    Sink sink_;
    ChunkSink chunkSink_;
    YieldFn yieldFn_;
    YieldPoint yield_;
    LineLayout layout_;

    TextStore held_;           // source not converted yet
    std::size_t scanned_ = 0;  // the characters after the start of held_ known not to be cut points
    bool fed_ = false;
    UserYiBu userYiBu_;          // the piece's 一 and 不 that user rows read
    TextStore syllableScratch_;  // the chunk's converted text before its syllables are rewritten
    TextStore nameScratch_;      // the same before its surnames are read
    TextStore laidOut_;          // the output of the current chunk
    std::u16string cased_;       // the same in the letter case
    char16_t pendingLead_ =
        0;  // a lead surrogate at the end of the output, cased with what follows
    std::u16string result_;
    std::size_t expectedSource_ = 0;
    std::size_t convertedSource_ = 0;
};

}  // namespace quillet
