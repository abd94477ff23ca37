#include "app/ResultMap.h"

#include <algorithm>
#include <memory>

#include "engine/LineLayout.h"
#include "engine/SyllableMark.h"

namespace quillet {

namespace {

// The stand-in's characters (private use): the first unit of a syllable and the others, a
// hanzi of one unit, and a hanzi of two units (a surrogate pair, U+10FFFD, so that the
// by-line layouts take it as one code point as they take the hanzi).
constexpr char16_t kSyllableStart = u'\uE000', kSyllableRest = u'\uE001';
constexpr char16_t kHanziStart = u'\uE002';
constexpr char16_t kPairStart = 0xDBFF, kPairRest = 0xDFFD;

bool IsStandIn(char16_t c) {
    return (c >= kSyllableStart && c <= kHanziStart) || c == kPairStart || c == kPairRest;
}

// `converted` and `marked` laid out whole as the display mode lays them out.
std::u16string LayOut(Display mode, std::u16string_view converted, std::u16string_view marked,
                      std::int32_t itemsPerLine) {
    // A display mode not listed here falls to PinyinOnly, which is also the one kind that gets no
    // marked text below.
    LayoutKind kind = LayoutKind::PinyinOnly;
    if (mode == Display::PinyinHanzi) kind = LayoutKind::PinyinHanzi;
    if (mode == Display::PinyinLines) kind = LayoutKind::PinyinLines;
    if (mode == Display::PinyinHanziLines) kind = LayoutKind::PinyinHanziLines;
    const YieldFn none;
    YieldPoint yield(none);
    LineLayout layout(kind, itemsPerLine);
    layout.Converted().assign(converted);
    if (kind != LayoutKind::PinyinOnly) layout.Marked().assign(marked);
    TextStore laid;
    {
        TextWriter out(laid);
        layout.Finish(out, yield);
    }
    return std::u16string(laid.view());
}

}  // namespace

// With nothing to correct, sink is returned as it is, so no runs are copied. The shared State
// carries the hanzi count from one call to the next, so the numbering runs on across batches. The
// runs are copied into state->runs, which leaves the caller's span untouched and reuses one
// buffer. Only runs with pinyin count as hanzi. Example: with corrections {1: "xing"}, the first
// pinyin run is hanzi 0 and is left alone, and the second gets "xing".
AnnotatedStream::Sink WithCorrections(const Corrections* corrections, AnnotatedStream::Sink sink) {
    if (!corrections || corrections->empty()) return sink;
    struct State {
        std::uint32_t hanzi = 0;
        std::vector<AnnotatedRun> runs;
    };
    auto state = std::make_shared<State>();
    return [corrections, sink = std::move(sink), state](std::span<const AnnotatedRun> runs) {
        state->runs.assign(runs.begin(), runs.end());
        for (AnnotatedRun& run : state->runs) {
            if (run.pinyin.empty()) continue;
            const auto found = corrections->find(state->hanzi++);
            if (found != corrections->end()) run.pinyin = found->second;
        }
        sink(state->runs);
    };
}

std::optional<ResultMap> ResultMap::Build(const MarkingPasses& passes,
                                          const ConversionOptions& options,
                                          std::u16string_view source, QStringView result) {
    // Offsets are kept as uint32 and kNone is reserved to mean "not shown", so a result that
    // reaches kNone units cannot be mapped.
    if (result.size() >= static_cast<qsizetype>(kNone)) return std::nullopt;
    // The converted text and the marked source with each syllable and each hanzi replaced by
    // stand-in characters of the same length.
    ResultMap map;
    std::u16string converted, marked;
    std::u16string syllables;  // the syllables, back to back, to check the result with
    bool mappable = true;
    std::size_t at = 0;  // in the source
    AnnotatedStream stream(passes, options, [&](std::span<const AnnotatedRun> runs) {
        for (const AnnotatedRun& run : runs) {
            if (run.pinyin.empty()) {
                for (char16_t c : run.text) {
                    if (c == kSyllableMark || IsStandIn(c)) mappable = false;
                }
                converted += run.text;
                marked += run.text;
            } else {
                // syllableSize is 16 bits wide and hanziSize is written as one or two units, so
                // longer runs cannot be recorded.
                if (run.pinyin.size() > 0xFFFF || run.text.size() > 2) mappable = false;
                Hanzi h;
                h.source = static_cast<std::uint32_t>(at);
                h.syllableSize = static_cast<std::uint16_t>(run.pinyin.size());
                h.hanziSize = static_cast<std::uint8_t>(run.text.size());
                map.hanzi_.push_back(h);
                converted += kSyllableStart;
                converted.append(run.pinyin.size() - 1, kSyllableRest);
                converted += kSpacedMark;
                if (run.text.size() == 1) {
                    marked += kHanziStart;
                } else {
                    marked += kPairStart;
                    marked += kPairRest;
                }
                marked += kSyllableMark;
                syllables += run.pinyin;
            }
            at += run.text.size();
        }
    });
    stream.Feed(source);
    stream.Finish();
    // at must have walked the whole source; otherwise the runs did not cover the source one to
    // one.
    if (!mappable || at != source.size()) return std::nullopt;
    marked.shrink_to_fit();

    const std::u16string laid =
        LayOut(options.DisplayMode, converted, marked, options.ItemsPerLine);
    // The twins are released before the scan, which needs only laid, syllables and the map.
    converted = std::u16string();
    marked = std::u16string();
    if (static_cast<qsizetype>(laid.size()) != result.size()) return std::nullopt;
    const bool withHanzi = options.DisplayMode == Display::PinyinHanzi ||
                           options.DisplayMode == Display::PinyinHanziLines;
    std::size_t syllable = 0, hanzi = 0, checked = 0;
    for (std::size_t i = 0; i < laid.size(); ++i) {
        if (laid[i] == kSyllableStart) {
            if (syllable == map.size()) return std::nullopt;
            Hanzi& h = map.hanzi_[syllable++];
            // Each syllable start is checked against the real text at the same offset. Example:
            // after two syllables of 4 and 2 units, a third of 3 units is compared with
            // syllables[6..9).
            const std::u16string_view expected(syllables.data() + checked, h.syllableSize);
            checked += h.syllableSize;
            if (result.mid(static_cast<qsizetype>(i), h.syllableSize) !=
                QStringView(expected.data(), static_cast<qsizetype>(expected.size()))) {
                return std::nullopt;
            }
            h.syllable = static_cast<std::uint32_t>(i);
        } else if (withHanzi && (laid[i] == kHanziStart || laid[i] == kPairStart)) {
            if (hanzi == map.size()) return std::nullopt;
            Hanzi& h = map.hanzi_[hanzi++];
            if (result.mid(static_cast<qsizetype>(i), h.hanziSize) !=
                QStringView(source.data() + h.source, h.hanziSize)) {
                return std::nullopt;
            }
            h.hanzi = static_cast<std::uint32_t>(i);
        }
    }
    if (syllable != map.size() || (withHanzi && hanzi != map.size())) return std::nullopt;
    return map;
}

// Sums the length changes of the corrected syllables that start before offset, walking corrections
// in ascending hanzi order. The break is sound because Build gives syllable offsets that rise with
// the hanzi number. Example: hanzi 2's syllable of 4 units starts at 10 and is corrected to 5
// units; offset 20 becomes 21, while offset 10 stays 10.
qsizetype ResultMap::Shifted(qsizetype offset, const Corrections& corrections) const {
    qsizetype shift = 0;
    for (const auto& [k, syllable] : corrections) {
        if (k >= hanzi_.size() || hanzi_[k].syllable >= offset) break;
        shift += static_cast<qsizetype>(syllable.size()) - hanzi_[k].syllableSize;
    }
    return offset + shift;
}

std::optional<std::size_t> ResultMap::HanziAt(qsizetype offset,
                                              const Corrections& corrections) const {
    // The corrected syllables before the offset move it; one of them may hold it.
    qsizetype shift = 0;
    // Each corrected syllable's start in the corrected result is its original start plus the shift
    // of the corrections before it. Example: hanzi 0 with a 3-unit syllable at 0 is corrected to 5
    // units; offset 4 lies in 0..5, so hanzi 0 is returned.
    for (const auto& [k, syllable] : corrections) {
        if (k >= hanzi_.size()) break;
        const qsizetype start = hanzi_[k].syllable + shift;
        if (offset < start) break;
        if (offset <= start + static_cast<qsizetype>(syllable.size())) return k;
        shift += static_cast<qsizetype>(syllable.size()) - hanzi_[k].syllableSize;
    }
    // base moves the offset back into the uncorrected result, where the stored offsets hold.
    const qsizetype base = offset - shift;
    auto holding = [&](auto member, auto size) -> std::optional<std::size_t> {
        // The predicate holds on a prefix because offsets grow with k. An entry whose offset is
        // kNone ends the prefix; in a pinyin-only result every hanzi offset is kNone, so the
        // second search finds nothing.
        const auto after = std::partition_point(hanzi_.begin(), hanzi_.end(), [&](const Hanzi& h) {
            return h.*member != kNone && static_cast<qsizetype>(h.*member) <= base;
        });
        if (after == hanzi_.begin()) return std::nullopt;
        const Hanzi& h = *(after - 1);
        // base may sit right at the item's end, so a caret just after a syllable or a hanzi still
        // names it.
        if (base > static_cast<qsizetype>(h.*member) + h.*size) return std::nullopt;
        const auto k = static_cast<std::size_t>(after - 1 - hanzi_.begin());
        // A corrected hanzi was already tested against its new length above, so landing on its old
        // syllable span here names nothing.
        if (member == &Hanzi::syllable && corrections.contains(static_cast<std::uint32_t>(k))) {
            return std::nullopt;
        }
        return k;
    };
    if (auto k = holding(&Hanzi::syllable, &Hanzi::syllableSize)) return k;
    return holding(&Hanzi::hanzi, &Hanzi::hanziSize);
}

// lower_bound needs hanzi_ sorted by source offset, which holds because Build pushes the hanzi in
// stream order. Only an exact start matches, so the second unit of a pair gives nothing.
std::optional<std::size_t> ResultMap::HanziOfSource(std::size_t offset) const {
    const auto found =
        std::lower_bound(hanzi_.begin(), hanzi_.end(), offset,
                         [](const Hanzi& h, std::size_t at) { return h.source < at; });
    if (found == hanzi_.end() || found->source != offset) return std::nullopt;
    return static_cast<std::size_t>(found - hanzi_.begin());
}

std::pair<std::size_t, std::size_t> WordAround(const MarkingPasses& passes, bool toned,
                                               std::u16string_view source, const ResultMap& map,
                                               std::size_t k) {
    // The passes are read on the stretch of key characters around the hanzi (at most a few
    // hundred units each way): no word reaches across a character that is in no key.
    constexpr std::size_t kReach = 256;
    const std::size_t at = map[k].source;
    std::size_t from = at, to = at + map[k].hanziSize;
    while (from > 0 && at - from < kReach && passes.IsKeyChar(source[from - 1])) --from;
    while (to < source.size() && to - at < kReach && passes.IsKeyChar(source[to])) ++to;
    // The stretch runs at most 256 units each way from the hanzi and stops at the first character
    // that is in no key. inside is the hanzi's offset within it.
    std::u16string stretch(source.substr(from, to - from));
    const std::size_t inside = at - from;

    std::optional<std::pair<std::size_t, std::size_t>> word;
    auto find = [&](const ReplacementPass& pass, bool mask) {
        std::vector<std::pair<std::size_t, std::size_t>> taken;
        pass.ForEachTaken(stretch, [&](std::size_t pos, std::size_t length, std::int32_t) {
            // A match is taken when it contains the hanzi's first unit, and only the first such
            // match is kept.
            if (!word && pos <= inside && inside < pos + length) word = {pos, length};
            if (mask) taken.emplace_back(pos, length);
        });
        // What the user rows take, the table words cannot take.
        for (const auto& [pos, length] : taken) {
            // The blanking matters only when the user rows took words but none of them covers the
            // hanzi. The word pass then runs on the same stretch and cannot match across those
            // words.
            std::fill_n(stretch.begin() + static_cast<std::ptrdiff_t>(pos), length, u' ');
        }
    };
    if (passes.HasUserRows()) find(passes.UserWordPass(toned), true);
    if (!word) find(passes.WordPass(toned), false);
    if (word) {
        // The word's ends are turned back into hanzi numbers. When the last hanzi is a surrogate
        // pair, the word's last unit is the pair's second half, so the lookup falls back one unit
        // earlier.
        const auto first = map.HanziOfSource(from + word->first);
        const auto last = map.HanziOfSource(from + word->first + word->second - 1);
        // The last unit of a surrogate pair is not a hanzi's start.
        const auto lastPair = map.HanziOfSource(from + word->first + word->second - 2);
        if (first && (last || lastPair)) return {*first, last ? *last : *lastPair};
    }
    // This is reached when no pass took a word there, or when the word's ends are not hanzi
    // starts.
    return {k, Adjacent(map, k) ? k + 1 : k};
}

}  // namespace quillet
