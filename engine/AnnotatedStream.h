#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/AnnotatedRun.h"
#include "engine/ConversionOptions.h"
#include "engine/ConversionStream.h"
#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// A conversion that gives its result as annotated runs instead of laid-out text. It is fed
// like a ConversionStream and cuts and converts the source with one (the same chunks, passes
// and 一/不 step), so each run's syllable is the one the text layouts write for that hanzi.
// Each chunk's runs go to the sink in one call. The other text between two hanzi is one run,
// or, when it is longer than kOtherRunUnits, runs of that many characters (one fewer where
// the cut would part a surrogate pair or CR LF): the runs do not depend on the chunks or on
// the pieces fed, and no more than about one such run is held. The letter case applies to
// the syllables only; the text of every run is the source as it was, line breaks (CR LF
// included) and all, "@", "$" and U+FFFF too. ItemsPerLine and DisplayMode play no part.
//
// A hanzi is a character the marking pass marks, so the syllables pair with the hanzi as the
// pinyin-with-hanzi layout pairs them: the passes write each hanzi as its syllable and
// kSpacedMark (SyllableMark.h) and copy other text as it is.
//
// The views handed to the sink are valid during the call only. Throws RunAbandoned when the
// yield function asks to stop; the stream is then of no further use.
class AnnotatedStream {
  public:
    using Sink = std::function<void(std::span<const AnnotatedRun>)>;
    static constexpr std::size_t kOtherRunUnits = 16384;

    AnnotatedStream(const MarkingPasses& passes, const ConversionOptions& options, Sink sink,
                    YieldFn yield = {}, std::size_t chunkUnits = ConversionStream::kChunkUnits);
    AnnotatedStream(const AnnotatedStream&) = delete;
    AnnotatedStream& operator=(const AnnotatedStream&) = delete;

    void Feed(std::u16string_view piece);
    // Converts what is held and hands on the last runs; nothing may be fed afterwards.
    void Finish();

    // The run held back because no cut point follows it yet (ConversionStream::HeldUnits).
    std::size_t HeldUnits() const { return stream_.HeldUnits(); }

  private:
    // Pairs the hanzi of a source chunk with the syllables of its converted text.
    void Annotate(std::u16string_view source, std::u16string_view converted);
    // The syllable at `pos` of the converted text, in the letter case; moves pos past its mark.
    std::u16string_view Syllable(std::u16string_view converted, std::size_t& pos);
    bool IsHanziSlow(char32_t c);
    // Adds `text` as runs of other text, all of it with `whole`, else only while more than one
    // run's worth is left; returns how much it added.
    std::size_t PutOther(std::u16string_view text, bool whole);

    const MarkingPasses& passes_;
    const Casing letterCase_;
    Sink sink_;
    YieldFn yieldFn_;
    YieldPoint yield_;
    std::vector<AnnotatedRun> runs_;
    std::u16string held_;       // other text at the end of the last chunk, not yet in a run
    std::u16string joined_;     // held_ with the other text that continues it
    std::u16string syllables_;  // the chunk's syllables in the letter case, when it changes them
    // Whether the marking pass marks c, for passes whose marked characters have no table
    // (MarkingPasses::MarkedChars); remembered per code point.
    std::unordered_map<char32_t, bool> hanzi_;
    ConversionStream stream_;  // last: its chunks come back to Annotate
};

}  // namespace quillet
