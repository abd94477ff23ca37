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
    nodes_.assign(build_.size(), Node{});
    std::size_t edgeCount = 0;
    for (const auto& b : build_) edgeCount += b.children.size();
    std::size_t capacity = 16;
    while (capacity < edgeCount * 2) capacity *= 2;  // at most half full
    edges_.assign(capacity, Edge{});
    edgeMask_ = capacity - 1;
    for (std::size_t i = 0; i < build_.size(); ++i) {
        nodes_[i].row = build_[i].row;
        nodes_[i].childCount = static_cast<std::uint32_t>(build_[i].children.size());
        for (const auto& [c, n] : build_[i].children) {
            std::size_t slot = Hash(static_cast<std::uint32_t>(i), c, edgeMask_);
            while (edges_[slot].from != UINT32_MAX) slot = (slot + 1) & edgeMask_;
            const BuildNode& child = build_[static_cast<std::size_t>(n)];
            edges_[slot] =
                Edge{static_cast<std::uint32_t>(i), c, !child.children.empty(), n, child.row};
        }
    }
    // Every pair of first and second key characters sets its bit in the pair filter.
    pairFilter_.assign(kPairBits / 64, 0);
    if (!buildRoot_.empty()) {
        for (std::size_t first = 0; first < buildRoot_.size(); ++first) {
            const std::int32_t node = buildRoot_[first];
            if (node < 0) continue;
            for (const auto& child : build_[static_cast<std::size_t>(node)].children) {
                const std::size_t bit = PairBit(static_cast<char16_t>(first), child.first);
                pairFilter_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
            }
        }
    }
    rootChild_ = std::move(buildRoot_);
    for (auto& entry : rootChild_)
        if (entry >= 0)
            entry = (entry << 1) | (nodes_[static_cast<std::size_t>(entry)].row != kNoRow ? 1 : 0);
    build_.clear();
    build_.shrink_to_fit();
    buildRoot_.clear();
}

}  // namespace quillet
