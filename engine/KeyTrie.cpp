#include "engine/KeyTrie.h"

#include <algorithm>

namespace quillet {

void KeyTrie::Add(std::u16string_view key, std::int32_t row) {
    if (!key.empty()) pending_.push_back({key, row});
}

void KeyTrie::Compile() {
    if (pending_.empty()) return;  // no keys: empty
    std::vector<std::uint8_t> first(0x10000, 0);
    std::vector<std::int32_t> firstRow(0x10000, kNoRow);
    std::vector<std::uint64_t> pairFilter(kPairBits / 64, 0);
    // Each key adds at most one edge a character after its first, so the table is sized by
    // that sum; the keys of a real table share most of their prefixes, which leaves it at most
    // half full.
    std::size_t edgeBound = 0;
    for (const Pending& p : pending_) edgeBound += p.key.size() - 1;
    std::size_t capacity = 16;
    while (capacity < edgeBound * 2) capacity *= 2;
    std::vector<Edge> edges(capacity, Edge{});
    std::vector<std::int32_t> rows(capacity, kNoRow);
    const std::size_t mask = capacity - 1;

    // Each key is walked from its first character; a missing edge is placed in the first free
    // slot of its probe sequence, and the slot names the node it leads to.
    auto keepLowest = [](std::int32_t& target, std::int32_t row) {
        if (target == kNoRow || row < target) target = row;
    };
    for (const Pending& p : pending_) {
        const std::u16string_view key = p.key;
        const char16_t c0 = key[0];
        if (key.size() == 1) {
            first[c0] |= kEndsHere;
            keepLowest(firstRow[c0], p.row);
            continue;
        }
        first[c0] |= kGoesOn;
        const std::size_t bit = PairBit(c0, key[1]);
        pairFilter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        std::uint32_t from = kFirstLevel | c0;
        for (std::size_t i = 1; i < key.size(); ++i) {
            const char16_t c = key[i];
            std::size_t slot = Hash(from, c, mask);
            while (edges[slot].from != kFree && !(edges[slot].from == from && edges[slot].c == c))
                slot = (slot + 1) & mask;
            Edge& e = edges[slot];
            if (e.from == kFree) {
                const auto length =
                    static_cast<std::uint32_t>(std::min<std::size_t>(i + 1, kMaxKeyLength));
                e = Edge{from, c, static_cast<std::uint16_t>(length << kLengthShift)};
            }
            if (i + 1 == key.size()) {
                e.flags |= kEndsHere;
                keepLowest(rows[slot], p.row);
            } else {
                e.flags |= kGoesOn;
            }
            from = static_cast<std::uint32_t>(slot);
        }
    }
    edgeMask_ = mask;
    first_ = TableArray<std::uint8_t>(std::move(first));
    firstRow_ = TableArray<std::int32_t>(std::move(firstRow));
    pairFilter_ = TableArray<std::uint64_t>(std::move(pairFilter));
    edges_ = TableArray<Edge>(std::move(edges));
    rows_ = TableArray<std::int32_t>(std::move(rows));
    pending_.clear();
    pending_.shrink_to_fit();
}

}  // namespace quillet
