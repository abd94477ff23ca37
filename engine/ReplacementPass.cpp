#include "engine/ReplacementPass.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/FastScan.h"
#include "engine/TextWriter.h"

namespace quillet {

namespace {

struct Candidate {
    std::uint32_t pos;
    std::uint32_t len;
    std::int32_t row;
};

// Sorts a few candidates without the set-up of std::sort.
template <typename Less>
void SortFew(std::vector<Candidate>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        const Candidate c = v[i];
        std::size_t j = i;
        for (; j > 0 && less(c, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = c;
    }
}

// The rule for a cluster of chained overlapping occurrences (two or more, in text order,
// none reaching `clusterEnd`): they are taken by row first, then left to right; a candidate
// is taken when none of its characters is already taken. Leaves those taken in `taken` in
// text order; `cluster` is reordered, `busy` is scratch.
void TakeFromCluster(std::vector<Candidate>& cluster, std::size_t clusterEnd,
                     std::vector<Candidate>& taken, std::vector<char>& busy) {
    auto byRowThenPos = [](const Candidate& a, const Candidate& b) {
        return a.row != b.row ? a.row < b.row : a.pos < b.pos;
    };
    auto byPos = [](const Candidate& a, const Candidate& b) { return a.pos < b.pos; };
    taken.clear();
    if (cluster.size() <= 16) {
        // A few candidates: each is checked against those taken before it.
        SortFew(cluster, byRowThenPos);
        for (const Candidate& c : cluster) {
            bool free = true;
            for (const Candidate& t : taken)
                free = free && (c.pos + c.len <= t.pos || t.pos + t.len <= c.pos);
            if (free) taken.push_back(c);
        }
        SortFew(taken, byPos);
    } else {
        const std::size_t base = cluster.front().pos;
        busy.assign(clusterEnd - base, 0);
        std::sort(cluster.begin(), cluster.end(), byRowThenPos);
        for (const Candidate& c : cluster) {
            char* first = busy.data() + (c.pos - base);
            if (std::find(first, first + c.len, 1) != first + c.len) continue;
            std::fill(first, first + c.len, 1);
            taken.push_back(c);
        }
        std::sort(taken.begin(), taken.end(), byPos);
    }
}

std::string RowError(std::size_t row, const char* what) {
    return "row " + std::to_string(row) + " " + what;
}

}  // namespace

std::optional<ReplacementPass> ReplacementPass::Compile(const std::vector<Row>& rows,
                                                        std::string& error,
                                                        const ReplacementPass* sameKeys) {
    error.clear();
    // Keys of one code point: one unit, or a surrogate pair as long as no key is a lone
    // surrogate (which could overlap a pair).
    auto isLead = [](char16_t c) { return (c & 0xFC00) == 0xD800; };
    auto isTrail = [](char16_t c) { return (c & 0xFC00) == 0xDC00; };
    bool pairs = false, loneSurrogates = false, longer = false;
    for (const Row& r : rows) {
        if (r.key.size() == 1)
            loneSurrogates = loneSurrogates || isLead(r.key[0]) || isTrail(r.key[0]);
        else if (r.key.size() == 2 && isLead(r.key[0]) && isTrail(r.key[1]))
            pairs = true;
        else if (r.key.size() >= 2)
            longer = true;
    }
    const bool singleUnit = !longer && !(pairs && loneSurrogates);
    auto trie = std::make_shared<KeyTrie>();
    const bool buildTrie = !singleUnit && !(sameKeys && sameKeys->trie_);

    ReplacementPass pass;
    std::vector<Span> spans;
    spans.reserve(rows.size());
    std::size_t poolSize = 0;
    for (const Row& r : rows) poolSize += r.reading.size() + r.suffix.size();
    std::vector<char16_t> pool(poolSize);
    char16_t* poolEnd = pool.data();
    for (const Row& r : rows) {
        const std::size_t size = r.reading.size() + r.suffix.size();
        spans.push_back(
            {static_cast<std::uint32_t>(poolEnd - pool.data()), static_cast<std::uint32_t>(size)});
        // Copied unit by unit: most readings are a few units, too short for a call to pay.
        for (const char16_t c : r.reading) *poolEnd++ = c;
        for (const char16_t c : r.suffix) *poolEnd++ = c;
    }
    // lastRowWith[c]: the highest row whose key contains the code unit c, kept only for the
    // units some replacement holds (readings seldom share a unit with a key).
    std::vector<std::uint64_t> inReplacements(0x10000 / 64, 0);
    for (const char16_t c : pool) inReplacements[c >> 6] |= std::uint64_t{1} << (c & 63);
    // With keys of one code point, a pair key can only match a whole pair: lastRowWithPair
    // holds those instead, by code point.
    std::unordered_map<char16_t, std::int32_t> lastRowWith;
    std::unordered_map<char32_t, std::int32_t> lastRowWithPair;
    auto inReplacement = [&](char16_t c) {
        return ((inReplacements[c >> 6] >> (c & 63)) & 1u) != 0;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::u16string_view key = rows[i].key;
        if (singleUnit && key.size() == 2) {
            if (inReplacement(key[0]) && inReplacement(key[1]))
                lastRowWithPair[(char32_t{key[0]} << 16) | key[1]] = static_cast<std::int32_t>(i);
            continue;
        }
        for (const char16_t c : key)
            if (inReplacement(c)) lastRowWith[c] = static_cast<std::int32_t>(i);
    }

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const std::u16string_view replacement(pool.data() + spans[i].begin, spans[i].size);
        if (r.key.empty()) continue;  // finding nothing replaces nothing
        if (replacement.empty()) {
            error = RowError(i, "has an empty reading");
            return std::nullopt;
        }
        if (!lastRowWith.empty()) {
            for (char16_t c : replacement) {
                const auto last = lastRowWith.find(c);
                if (last != lastRowWith.end() && last->second > static_cast<std::int32_t>(i)) {
                    error =
                        RowError(i, "has a reading that contains a character of the key of row ") +
                        std::to_string(last->second);
                    return std::nullopt;
                }
            }
        }
        if (!lastRowWithPair.empty()) {
            for (std::size_t k = 0; k + 1 < replacement.size(); ++k) {
                const auto last =
                    lastRowWithPair.find((char32_t{replacement[k]} << 16) | replacement[k + 1]);
                if (last != lastRowWithPair.end() && last->second > static_cast<std::int32_t>(i)) {
                    error = RowError(i, "has a reading that contains the key of row ") +
                            std::to_string(last->second);
                    return std::nullopt;
                }
            }
        }
        if (buildTrie) trie->Add(r.key, static_cast<std::int32_t>(i));
        pass.maxGrowth_ =
            std::max(pass.maxGrowth_, (replacement.size() + r.key.size() - 1) / r.key.size());
    }
    pass.spans_ = TableArray<Span>(std::move(spans));
    pass.pool_ = TableArray<char16_t>(std::move(pool));
    if (buildTrie) {
        trie->Compile();
        pass.trie_ = std::move(trie);
    } else if (!singleUnit) {
        pass.trie_ = sameKeys->trie_;
    }
    if (singleUnit && sameKeys && !sameKeys->singleUnitRow_.empty()) {
        pass.singleUnitRow_ = sameKeys->singleUnitRow_;
        pass.pairRow_ = sameKeys->pairRow_;
    } else if (singleUnit) {
        std::vector<std::int32_t> rowOf(0x10000, -1);
        std::vector<std::int32_t> pairRow;
        for (const Row& r : rows)  // a block of pair rows for each lead that begins a key
            if (r.key.size() == 2 && rowOf[r.key[0]] == -1) {
                rowOf[r.key[0]] = -2 - static_cast<std::int32_t>(pairRow.size() >> 10);
                pairRow.resize(pairRow.size() + 1024, -1);
            }
        for (std::size_t i = rows.size(); i-- > 0;) {  // the lowest row wins
            const std::u16string_view key = rows[i].key;
            if (key.size() == 1)
                rowOf[key[0]] = static_cast<std::int32_t>(i);
            else if (key.size() == 2)
                pairRow[(static_cast<std::size_t>(-2 - rowOf[key[0]]) << 10) | (key[1] & 0x3FFu)] =
                    static_cast<std::int32_t>(i);
        }
        pass.singleUnitRow_ = TableArray<std::int32_t>(std::move(rowOf));
        pass.pairRow_ = TableArray<std::int32_t>(std::move(pairRow));
    }
    return pass;
}

void ReplacementPass::RunSingleUnitKeys(std::u16string_view text, TextWriter& out,
                                        YieldPoint& yieldPoint) const {
    out.Reserve(text.size() * maxGrowth_);
    const char16_t* data = text.data();
    const char16_t* textEnd = data + text.size();
    const char16_t* poolEnd = PoolEnd();
    const std::int32_t* rowOf = singleUnitRow_.data();
    std::size_t copied = 0;
    for (std::size_t block = 0; block < text.size(); block += YieldPoint::kInterval) {
        const std::size_t end = std::min(text.size(), block + YieldPoint::kInterval);
        for (std::size_t i = block; i < end; ++i) {
            std::int32_t row = rowOf[data[i]];
            std::size_t length = 1;
            if (row < 0) {
                // A lead surrogate that begins keys: the row of its pair, if any.
                if (row == -1 || i + 1 == text.size()) continue;
                row = PairRowOf(row, data[i + 1]);
                if (row < 0) continue;
                length = 2;
            }
            out.Put(std::u16string_view(data + copied, i - copied), textEnd);
            out.Put(Reading(row), poolEnd);
            copied = i + length;
            i += length - 1;
        }
        yieldPoint.Step(end - block);
    }
    out.Put(std::u16string_view(data + copied, text.size() - copied));
}

TextBuffer ReplacementPass::Run(std::u16string_view text, const YieldFn& yield) const {
    YieldPoint yieldPoint(yield);
    TextStore out;
    RunInto(text, out, yieldPoint);
    return TextBuffer(std::u16string(out.view()));
}

void ReplacementPass::RunInto(std::u16string_view text, TextStore& storage,
                              YieldPoint& yield) const {
    TextWriter out(storage);
    if (!singleUnitRow_.empty())
        RunSingleUnitKeys(text, out, yield);
    else
        RunTrie<false>(text, nullptr, out, yield);
}

bool ReplacementPass::CanRunThen(const ReplacementPass& next) const {
    if (!singleUnitRow_.empty()) return false;  // no matcher of its own to scan with
    if (next.spans_.empty()) return true;       // an empty pass changes nothing
    if (next.singleUnitRow_.empty()) return false;
    // Readings with no unit between the lowest and the highest key of `next` (pinyin and
    // hanzi keys) are passed over in one vector scan; only others are looked up unit by unit.
    const std::int32_t* rowOf = next.singleUnitRow_.data();
    auto noRowIn8 = [rowOf](std::size_t from) {  // eight entries at once: all are -1
        std::int32_t all = -1;
        for (std::size_t i = from; i < from + 8; ++i) all &= rowOf[i];
        return all < 0;
    };
    std::size_t lo = 0, hi = 0x10000;
    while (hi - lo >= 8 && noRowIn8(lo)) lo += 8;
    while (lo < hi && rowOf[lo] < 0) ++lo;
    while (hi - lo >= 8 && noRowIn8(hi - 8)) hi -= 8;
    while (hi > lo && rowOf[hi - 1] < 0) --hi;
    if (lo == hi || !HasUnitIn({pool_.data(), pool_.size()}, static_cast<char16_t>(lo),
                               static_cast<char16_t>(hi - 1)))
        return true;
    for (char16_t c : pool_)
        if (rowOf[c] >= 0) return false;
    return true;
}

TextBuffer ReplacementPass::RunThen(std::u16string_view text, const ReplacementPass& next,
                                    const YieldFn& yield) const {
    YieldPoint yieldPoint(yield);
    TextStore out;
    RunThenInto(text, next, out, yieldPoint);
    return TextBuffer(std::u16string(out.view()));
}

void ReplacementPass::RunThenInto(std::u16string_view text, const ReplacementPass& next,
                                  TextStore& storage, YieldPoint& yield) const {
    assert(CanRunThen(next));
    TextWriter out(storage);
    RunTrie<false>(text, &next, out, yield);
}

char16_t* ReplacementPass::PutUnmatched(char16_t* to, std::u16string_view stretch,
                                        const ReplacementPass* next) {
    if (!next || next->singleUnitRow_.empty())
        return TextWriter::Copy(to, stretch, stretch.data() + stretch.size());
    const std::int32_t* rowOf = next->singleUnitRow_.data();
    const char16_t* poolEnd = next->PoolEnd();
    for (std::size_t i = 0; i < stretch.size(); ++i) {
        const char16_t c = stretch[i];
        std::int32_t row = rowOf[c];
        if (row < 0) {
            // A lead surrogate that begins keys of the next pass: the row of its pair.
            if (row != -1 && i + 1 < stretch.size()) row = next->PairRowOf(row, stretch[i + 1]);
            if (row < 0) {
                *to++ = c;
                continue;
            }
            ++i;
        }
        to = TextWriter::Copy(to, next->Reading(row), poolEnd);
    }
    return to;
}

void ReplacementPass::RunWithFrontInto(std::u16string_view text, const ReplacementPass& front,
                                       const ReplacementPass* next, TextStore& storage,
                                       YieldPoint& yield, const TakenFn* onTaken, bool reportOwn,
                                       std::u16string_view watched) const {
    assert(HasLongerKeys() && front.HasLongerKeys() && watched.size() <= 2);
    TextWriter out(storage);
    RunTrie<true>(text, next, out, yield, &front, onTaken, reportOwn, watched);
}

template <bool kFront>
void ReplacementPass::RunTrie(std::u16string_view text, const ReplacementPass* next,
                              TextWriter& out, YieldPoint& yieldPoint, const ReplacementPass* front,
                              const TakenFn* onTaken, bool reportOwn,
                              std::u16string_view watched) const {
    std::size_t growth = std::max(maxGrowth_, next ? next->maxGrowth_ : 1);
    if constexpr (kFront) growth = std::max(growth, front->maxGrowth_);
    out.Reserve(text.size() * growth);
    // Everything written below fits in the room just made; the position is kept in a local,
    // like the arrays read, so that the writes do not make the loop read them again.
    char16_t* to = out.At();

    std::size_t copied = 0;  // text before this position is already written
    std::vector<Candidate> cluster;
    std::vector<Candidate> taken;
    std::vector<char> busy;
    std::size_t clusterEnd = 0;

    const char16_t* pool = pool_.data();
    const Span* spans = spans_.data();
    const char16_t* poolEnd = PoolEnd();
    // Front rows come before all of this pass's rows: candidate row r - frontRows for its row r.
    const std::int32_t frontRows = kFront ? static_cast<std::int32_t>(front->spans_.size()) : 0;
    assert(watched.size() <= 2);
    const bool watching = onTaken && !watched.empty();
    const char16_t watch0 = watching ? watched.front() : u'\0';
    const char16_t watch1 = watching ? watched.back() : u'\0';
    auto emit = [&](const Candidate& c) {
        if (copied < c.pos) to = PutUnmatched(to, text.substr(copied, c.pos - copied), next);
        if constexpr (kFront) {
            if (c.row < 0) {
                const Span s = front->spans_[static_cast<std::size_t>(c.row + frontRows)];
                to =
                    TextWriter::Copy(to, std::u16string_view(front->pool_.data() + s.begin, s.size),
                                     front->PoolEnd());
            } else {
                const Span s = spans[c.row];
                to = TextWriter::Copy(to, std::u16string_view(pool + s.begin, s.size), poolEnd);
            }
            if (watching && (c.row < 0 || reportOwn) &&
                std::any_of(text.begin() + c.pos, text.begin() + c.pos + c.len,
                            [&](char16_t k) { return k == watch0 || k == watch1; }))
                (*onTaken)(c.pos, c.len, c.row < 0);
        } else {
            const Span s = spans[c.row];
            to = TextWriter::Copy(to, std::u16string_view(pool + s.begin, s.size), poolEnd);
        }
        copied = c.pos + c.len;
    };

    auto resolveCluster = [&]() {
        if (cluster.size() == 1) {
            emit(cluster.front());
        } else if (!cluster.empty()) {
            TakeFromCluster(cluster, clusterEnd, taken, busy);
            for (const Candidate& c : taken) emit(c);
        }
        cluster.clear();
    };

    // A character that no candidate covers goes out at once, through `next`: one lookup for
    // most characters, and no stretch left for PutUnmatched.
    const std::int32_t* nextRow =
        next && !next->singleUnitRow_.empty() ? next->singleUnitRow_.data() : nullptr;
    const char16_t* nextPool = next ? next->pool_.data() : nullptr;
    const Span* nextSpans = next ? next->spans_.data() : nullptr;
    const char16_t* nextPoolEnd = next ? next->PoolEnd() : nullptr;
    const char16_t* data = text.data();
    const std::size_t size = text.size();
    // A pair that `next` converts goes out with its lead, and pos moves on to its trail.
    auto putAlone = [&](std::size_t& pos) {
        if (copied < pos) to = PutUnmatched(to, text.substr(copied, pos - copied), next);
        copied = pos + 1;
        const char16_t c = data[pos];
        std::int32_t row = nextRow ? nextRow[c] : -1;
        if (row < 0) {
            if (row == -1 || pos + 1 == size) {
                *to++ = c;
                return;
            }
            // a lead surrogate that begins keys of `next`: the row of its pair
            row = next->PairRowOf(row, data[pos + 1]);
            if (row < 0) {
                *to++ = c;
                return;
            }
            copied = ++pos + 1;
        }
        const Span s = nextSpans[row];
        to = TextWriter::Copy(to, std::u16string_view(nextPool + s.begin, s.size), nextPoolEnd);
    };
    if (trie_ && !trie_->empty()) {
        const KeyTrie::Matcher trie = trie_->Arrays();
        const KeyTrie::Matcher frontTrie = kFront ? front->trie_->Arrays() : trie;
        auto own = [&](std::size_t pos, std::size_t len, std::int32_t row) {
            cluster.push_back(
                {static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(len), row});
            clusterEnd = std::max(clusterEnd, pos + len);
        };
        // Adds the candidates at pos, given what each trie holds for its character: nothing
        // when neither holds anything.
        auto addCandidates = [&](std::size_t pos, std::uint8_t frontHead, std::uint8_t head) {
            if constexpr (kFront) {
                KeyTrie::Matcher::MatchesAtBoth(
                    frontTrie, trie, frontHead, head, data, size, pos,
                    [&](std::size_t len, std::int32_t row) { own(pos, len, row - frontRows); },
                    [&](std::size_t len, std::int32_t row) { own(pos, len, row); });
            } else {
                trie.MatchesAt(data, size, pos,
                               [&](std::size_t len, std::int32_t row) { own(pos, len, row); });
            }
        };
        for (std::size_t pos = 0; pos < size;) {
            const std::size_t block = pos;
            const std::size_t end = std::min(size, block + YieldPoint::kInterval);
            for (; pos < end; ++pos) {
                // Without front rows, the trie's own check is all (MatchesAt reads the head).
                const std::uint8_t head = kFront ? trie.Head(data[pos]) : 1;
                const std::uint8_t frontHead = kFront ? frontTrie.Head(data[pos]) : 0;
                if (pos < clusterEnd) {
                    if (head | frontHead) addCandidates(pos, frontHead, head);
                    continue;
                }
                // No candidate reaches pos: the cluster before it is complete.
                if (!cluster.empty() && cluster.data() + 1 == std::to_address(cluster.end())) {
                    emit(cluster.front());  // one candidate: nothing to decide
                    cluster.clear();
                } else if (!cluster.empty()) {
                    resolveCluster();
                }
                if (kFront ? (head | frontHead) != 0 : trie.StartsKey(data[pos]))
                    addCandidates(pos, frontHead, head);
                if (cluster.empty()) putAlone(pos);
            }
            out.MoveTo(to);  // the writer checks the room in debug builds
            yieldPoint.Step(pos - block);
        }
        resolveCluster();
    }
    to = PutUnmatched(to, text.substr(copied), next);
    out.MoveTo(to);
}

void ReplacementPass::ForEachTaken(
    std::u16string_view text,
    const std::function<void(std::size_t, std::size_t, std::int32_t)>& takenFn) const {
    if (!singleUnitRow_.empty()) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::size_t length = 0;
            CodePointReading(text, i, length);
            if (length == 0) continue;
            takenFn(i, length,
                    length == 1 ? singleUnitRow_[text[i]]
                                : PairRowOf(singleUnitRow_[text[i]], text[i + 1]));
            i += length - 1;
        }
        return;
    }
    if (!trie_ || trie_->empty()) return;
    const KeyTrie::Matcher trie = trie_->Arrays();
    std::vector<Candidate> cluster, taken;
    std::vector<char> busy;
    std::size_t clusterEnd = 0;
    auto resolve = [&] {
        if (cluster.size() == 1) {
            takenFn(cluster.front().pos, cluster.front().len, cluster.front().row);
        } else if (!cluster.empty()) {
            TakeFromCluster(cluster, clusterEnd, taken, busy);
            for (const Candidate& c : taken) takenFn(c.pos, c.len, c.row);
        }
        cluster.clear();
    };
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (pos >= clusterEnd) {
            resolve();
            if (!trie.StartsKey(text[pos])) continue;
        }
        trie.MatchesAt(text.data(), text.size(), pos, [&](std::size_t len, std::int32_t row) {
            cluster.push_back(
                {static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(len), row});
            clusterEnd = std::max(clusterEnd, pos + len);
        });
    }
    resolve();
}

ReplacementPass ReplacementPass::WithSingleUnitReadings(
    const std::vector<std::pair<char16_t, std::u16string>>& rows) const {
    ReplacementPass pass = *this;
    if (singleUnitRow_.empty() || rows.empty()) return pass;
    std::vector<std::int32_t> rowOf(singleUnitRow_.begin(), singleUnitRow_.end());
    std::vector<Span> spans(spans_.begin(), spans_.end());
    std::vector<char16_t> pool(pool_.begin(), pool_.end());
    for (const auto& [key, replacement] : rows) {
        if (rowOf[key] < 0 || replacement.empty()) continue;
        rowOf[key] = static_cast<std::int32_t>(spans.size());
        spans.push_back({static_cast<std::uint32_t>(pool.size()),
                         static_cast<std::uint32_t>(replacement.size())});
        pool.insert(pool.end(), replacement.begin(), replacement.end());
        pass.maxGrowth_ = std::max(pass.maxGrowth_, replacement.size());
    }
    pass.singleUnitRow_ = TableArray<std::int32_t>(std::move(rowOf));
    pass.spans_ = TableArray<Span>(std::move(spans));
    pass.pool_ = TableArray<char16_t>(std::move(pool));
    return pass;
}

}  // namespace quillet
