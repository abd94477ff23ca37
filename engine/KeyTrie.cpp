#include "engine/KeyTrie.h"

#include <algorithm>

namespace quillet {

void KeyTrie::Add(std::u16string_view key, std::int32_t row) {
    if (key.empty()) return;
    if (buildRoot_.empty()) buildRoot_.assign(0x10000, -1);
    std::int32_t node = buildRoot_[key[0]];
    if (node < 0) {
        node = static_cast<std::int32_t>(build_.size());
        build_.emplace_back();
        buildRoot_[key[0]] = node;
    }
    for (std::size_t i = 1; i < key.size(); ++i) {
        auto& children = build_[static_cast<std::size_t>(node)].children;
        auto it = std::find_if(children.begin(), children.end(),
                               [c = key[i]](const auto& child) { return child.first == c; });
        if (it != children.end()) {
            node = it->second;
        } else {
            const auto next = static_cast<std::int32_t>(build_.size());
            children.emplace_back(key[i], next);
            build_.emplace_back();  // may reallocate: `children` is not used after this
            node = next;
        }
    }
    auto& target = build_[static_cast<std::size_t>(node)].row;
    if (target == kNoRow || row < target) target = row;
}

void KeyTrie::Compile() {
    std::vector<std::uint8_t> first(0x10000, 0);
    std::vector<std::int32_t> firstRow(0x10000, kNoRow);
    std::vector<std::uint64_t> pairFilter(kPairBits / 64, 0);
    std::size_t edgeCount = 0;
    for (const auto& b : build_) edgeCount += b.children.size();
    std::size_t capacity = 16;
    while (capacity < edgeCount * 2) capacity *= 2;  // at most half full
    std::vector<Edge> edges(capacity, Edge{});
    std::vector<std::int32_t> rows(capacity, kNoRow);
    edgeMask_ = capacity - 1;

    auto flagsOf = [](const BuildNode& n) {
        return static_cast<std::uint8_t>((n.row != kNoRow ? kEndsHere : 0) |
                                         (!n.children.empty() ? kGoesOn : 0));
    };
    // Places the edges below `node` (named `from`, reached by a key of `length`) and queues
    // the nodes they lead to.
    struct Queued {
        std::int32_t node;
        std::uint32_t name;
        std::uint32_t length;
    };
    std::vector<Queued> queue;
    auto placeChildren = [&](const BuildNode& node, std::uint32_t from, std::uint32_t length) {
        const auto lengthBits =
            static_cast<std::uint16_t>(std::min(length + 1, kMaxKeyLength) << kLengthShift);
        for (const auto& [c, child] : node.children) {
            std::size_t slot = Hash(from, c, edgeMask_);
            while (edges[slot].from != kFree) slot = (slot + 1) & edgeMask_;
            const BuildNode& target = build_[static_cast<std::size_t>(child)];
            edges[slot] = Edge{from, c, static_cast<std::uint16_t>(flagsOf(target) | lengthBits)};
            rows[slot] = target.row;
            queue.push_back({child, static_cast<std::uint32_t>(slot), length + 1});
        }
    };
    for (std::size_t c = 0; c < buildRoot_.size(); ++c) {
        const std::int32_t index = buildRoot_[c];
        if (index < 0) continue;
        const BuildNode& node = build_[static_cast<std::size_t>(index)];
        first[c] = flagsOf(node);
        firstRow[c] = node.row;
        for (const auto& child : node.children) {
            const std::size_t bit = PairBit(static_cast<char16_t>(c), child.first);
            pairFilter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
        placeChildren(node, kFirstLevel | static_cast<std::uint32_t>(c), 1);
    }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const Queued q = queue[i];
        placeChildren(build_[static_cast<std::size_t>(q.node)], q.name, q.length);
    }
    if (!buildRoot_.empty()) first_ = TableArray<std::uint8_t>(std::move(first));  // else no keys
    firstRow_ = TableArray<std::int32_t>(std::move(firstRow));
    pairFilter_ = TableArray<std::uint64_t>(std::move(pairFilter));
    edges_ = TableArray<Edge>(std::move(edges));
    rows_ = TableArray<std::int32_t>(std::move(rows));
    build_.clear();
    build_.shrink_to_fit();
    buildRoot_.clear();
}

}  // namespace quillet
