#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/KeyTrie.h"
#include "engine/TextWriter.h"
#include "engine/Yield.h"

namespace quillet {

class TableImage;

// One marking pass: a list of rows (key -> replacement) applied as if each row, from the
// first to the last, replaced every occurrence of its key in the whole text before the
// next row starts, scanning left to right without overlap and never rescanning inserted
// text.
//
// Instead of one scan per row, all keys are compiled into a KeyTrie and the text is
// scanned once. Every occurrence of a key is a candidate; a candidate is taken when none
// of its characters is taken by a lower row or by an earlier taken occurrence of the same
// row. A candidate that is not taken blocks nothing. This gives exactly the row-by-row
// result as long as no replacement is empty and no replacement contains a character of
// the key of a later row: then nothing a row inserts can ever be part of a later match.
// Compile() checks that condition and refuses tables that break it.
class ReplacementPass {
  public:
    struct Row {
        std::u16string_view key;
        // The replacement is the reading followed by the suffix (" " and kSyllableMark after a
        // single-character reading, kSyllableMark after a marked hanzi).
        std::u16string_view reading;
        std::u16string_view suffix = {};
    };

    // A pass without rows: changes nothing.
    ReplacementPass() = default;

    // Compiles rows 0..rows.size()-1. On a table that breaks the condition above, returns
    // nullopt and sets `error` to a message that names the offending row. `sameKeys`, when
    // given, is a pass compiled from exactly the same keys in the same order (the toned and
    // toneless word passes, the character passes and the marking pass); its matcher or its
    // direct table is shared instead of built again.
    static std::optional<ReplacementPass> Compile(const std::vector<Row>& rows, std::string& error,
                                                  const ReplacementPass* sameKeys = nullptr);

    std::u16string Apply(std::u16string_view text, const YieldFn& yield = {}) const {
        return Run(text, yield).str();
    }
    TextBuffer Run(std::u16string_view text, const YieldFn& yield = {}) const;
    // Appends the result for `text` to `out`, counting the work on `yield`; a caller that
    // converts a text in pieces reuses `out` from piece to piece.
    void RunInto(std::u16string_view text, TextStore& out, YieldPoint& yield) const;

    // Runs this pass and then `next` in one scan: the stretches of text that this pass
    // leaves alone go through `next` on the way out. Equal to next.Run(Run(text)) only when
    // CanRunThen(next) holds, which the caller checks once, when the passes are compiled.
    TextBuffer RunThen(std::u16string_view text, const ReplacementPass& next,
                       const YieldFn& yield = {}) const;
    void RunThenInto(std::u16string_view text, const ReplacementPass& next, TextStore& out,
                     YieldPoint& yield) const;
    // True when `next` has only single-unit keys and none of them occurs in a reading of
    // this pass, so that nothing this pass writes could be matched by `next`.
    bool CanRunThen(const ReplacementPass& next) const;

    // Runs `front` and this pass as one pass whose rows are front's rows followed by this
    // pass's, in one scan, and then `next` as RunThenInto does (when not null; CanRunThen(next)
    // must hold, and `next` must not match anything `front` writes). `onTaken`, when given, is
    // called for each occurrence that holds a character of `watched` (at most two) and is taken by
    // a row of `front` (and, with `reportOwn`, by a row of this pass), with its position, its
    // length and whether the row is front's. Both passes must have longer keys (HasLongerKeys).
    using TakenFn = std::function<void(std::size_t, std::size_t, bool)>;
    void RunWithFrontInto(std::u16string_view text, const ReplacementPass& front,
                          const ReplacementPass* next, TextStore& out, YieldPoint& yield,
                          const TakenFn* onTaken = nullptr, bool reportOwn = false,
                          std::u16string_view watched = {}) const;
    bool HasLongerKeys() const { return trie_ && !trie_->empty(); }

    // Calls taken(pos, length, row) for every occurrence of a key that this pass replaces in
    // `text`, in text order.
    void ForEachTaken(
        std::u16string_view text,
        const std::function<void(std::size_t, std::size_t, std::int32_t)>& taken) const;

    // What the pass writes for a row's key: its reading and suffix.
    std::u16string_view Replacement(std::int32_t row) const { return Reading(row); }

    // A pass with single-unit keys (KeysAreSingleUnits) with other readings for some of its
    // keys: each of `rows` (a one-unit key the pass has, and its replacement) takes the place
    // of the key's row. The pass's own arrays are copied, not changed.
    ReplacementPass WithSingleUnitReadings(
        const std::vector<std::pair<char16_t, std::u16string>>& rows) const;

    // The first position p >= target (and below text.size()) that `cuttable(p)` accepts and
    // that no occurrence of a key starting from `from` on reaches across. Cut there, the text
    // gives in its two parts what it gives whole, when `from` is such a position too (or the
    // start of the text). text.size() when there is none.
    template <typename Cuttable>
    std::size_t FreeCut(std::u16string_view text, std::size_t from, std::size_t target,
                        Cuttable&& cuttable) const {
        if (!trie_ || trie_->empty()) {  // no key longer than one unit
            for (std::size_t p = target; p < text.size(); ++p)
                if (cuttable(p)) return p;
            return text.size();
        }
        const KeyTrie::Matcher trie = trie_->Arrays();
        std::size_t reach = from;  // the end of the furthest occurrence so far
        for (std::size_t p = from; p < text.size(); ++p) {
            if (p >= target && reach <= p && cuttable(p)) return p;
            if (trie.StartsKey(text[p]))
                trie.MatchesAt(text.data(), text.size(), p, [&](std::size_t len, std::int32_t) {
                    reach = std::max(reach, p + len);
                });
        }
        return text.size();
    }

    // The row whose one-unit key is c (the lowest), or a negative value: -1, or, for a lead
    // surrogate that begins keys of a surrogate pair, -2 - its block of PairRow; -1 for every c
    // when the pass has longer keys (KeysAreSingleUnits is false).
    std::int32_t SingleUnitRow(char16_t c) const {
        return singleUnitRow_.empty() ? -1 : singleUnitRow_[c];
    }
    // The replacement of the one-unit key c, or nothing when no row has it.
    std::u16string_view SingleUnitReading(char16_t c) const {
        const std::int32_t row = SingleUnitRow(c);
        return row < 0 ? std::u16string_view() : Reading(row);
    }
    // The row whose key is the surrogate pair (lead, trail) (the lowest), or -1.
    std::int32_t PairRow(char16_t lead, char16_t trail) const {
        return PairRowOf(SingleUnitRow(lead), trail);
    }
    // The same from SingleUnitRow(lead).
    std::int32_t PairRowOf(std::int32_t leadRow, char16_t trail) const {
        if (leadRow > -2 || (trail & 0xFC00) != 0xDC00) return -1;
        return pairRow_[(static_cast<std::size_t>(-2 - leadRow) << 10) | (trail & 0x3FFu)];
    }
    // The replacement of the key that is the code point at text[i] (one unit, or a pair), and
    // its length in units; length 0 when no row has it.
    std::u16string_view CodePointReading(std::u16string_view text, std::size_t i,
                                         std::size_t& length) const {
        const std::int32_t row = SingleUnitRow(text[i]);
        length = 0;
        if (row >= 0) {
            length = 1;
            return Reading(row);
        }
        if (i + 1 >= text.size()) return {};
        const std::int32_t pair = PairRowOf(row, text[i + 1]);
        if (pair < 0) return {};
        length = 2;
        return Reading(pair);
    }
    // The row of every code unit (64K entries, -1 where no row has it, below -1 for a lead
    // surrogate that begins keys of a surrogate pair), or null when the pass has longer keys.
    const std::int32_t* SingleUnitRows() const {
        return singleUnitRow_.size() == 0x10000 ? singleUnitRow_.data() : nullptr;
    }
    // The blocks of 1024 rows, one per trail surrogate, of the lead surrogates that begin keys
    // (SingleUnitRow(lead) == -2 - block); empty when no key is a surrogate pair.
    const TableArray<std::int32_t>& PairRows() const { return pairRow_; }
    // Every key is one code point (one unit, or a surrogate pair while no key is a lone
    // surrogate), or the pass has no key at all: no two occurrences of keys can overlap.
    bool KeysAreSingleUnits() const { return !singleUnitRow_.empty() || !trie_; }

  private:
    friend class TableImage;  // writes the compiled arrays and opens them in place

    // The matcher; shared between passes with the same keys. Passes whose keys are all single
    // code units use singleUnitRow_ instead and have none.
    std::shared_ptr<const KeyTrie> trie_;
    // All readings back to back in one array, so that looking one up touches one place.
    TableArray<char16_t> pool_;
    struct Span {
        std::uint32_t begin;
        std::uint32_t size;
    };
    TableArray<Span> spans_;  // by row
    std::u16string_view Reading(std::int32_t row) const {
        const Span s = spans_[static_cast<std::size_t>(row)];
        return {pool_.data() + s.begin, s.size};
    }
    const char16_t* PoolEnd() const { return pool_.data() + pool_.size(); }
    // The most a row can grow the text, per character of its key (rounded up); used to
    // reserve the result once instead of growing it step by step.
    std::size_t maxGrowth_ = 1;
    // When every key is a single code point no two candidates can overlap, and the row of a
    // character is a direct lookup (the character passes and the marking pass): by its unit,
    // and for a surrogate pair by the block its lead names and its trail.
    TableArray<std::int32_t> singleUnitRow_;
    TableArray<std::int32_t> pairRow_;

    void RunSingleUnitKeys(std::u16string_view text, TextWriter& out, YieldPoint& yield) const;
    // Writes a stretch of text that no row of this pass matched to `to`, in room made for it,
    // and returns the end of what it wrote; `next` (may be null) converts it on the way.
    static char16_t* PutUnmatched(char16_t* to, std::u16string_view stretch,
                                  const ReplacementPass* next);
    // With kFront, `front`'s keys are matched in the same scan as rows before all of this
    // pass's rows (front row r is candidate row r - front.RowCount()).
    template <bool kFront>
    void RunTrie(std::u16string_view text, const ReplacementPass* next, TextWriter& out,
                 YieldPoint& yield, const ReplacementPass* front = nullptr,
                 const TakenFn* onTaken = nullptr, bool reportOwn = false,
                 std::u16string_view watched = {}) const;
};

}  // namespace quillet
