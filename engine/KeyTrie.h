#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// A trie over UTF-16 code units holding every key of one table, compiled once. Walking it
// from a text position yields every key that starts there, in one pass over at most the
// longest key. The root's children sit in a direct 64K array (the first character is the
// hot path); deeper transitions live in one open-addressing hash table keyed by
// (node, character), so each step costs about one memory access.
class KeyTrie {
  public:
    static constexpr std::int32_t kNoRow = -1;

    // Adds a key for a row; a key added twice keeps the lowest row. Empty keys are ignored.
    void Add(std::u16string_view key, std::int32_t row);
    // Freezes the trie into its compact form; Add must not be called afterwards.
    void Compile();

    // Calls visit(length, row) for every key that matches text at `pos`, shortest first.
    template <typename Visit>
    void MatchesAt(std::u16string_view text, std::size_t pos, Visit&& visit) const {
        if (rootChild_.empty()) return;
        // The first step is answered by the root array alone: it holds the node and whether
        // a one-character key ends there, so most positions never touch the node array.
        const std::int32_t first = rootChild_[text[pos]];
        if (first < 0) return;
        std::int32_t node = first >> 1;
        if (first & 1) visit(std::size_t{1}, nodes_[static_cast<std::size_t>(node)].row);
        if (pos + 1 >= text.size()) return;
        // Most second characters continue no key; a small bit filter over character pairs
        // answers that from cache instead of probing the edge table.
        if (!MayContinue(text[pos], text[pos + 1])) return;
        // Each edge carries what the node it leads to holds, so a step costs one probe.
        const Edge* edge = FindChild(node, text[pos + 1]);
        std::size_t len = 2;
        while (edge) {
            if (edge->row != kNoRow) visit(len, edge->row);
            if (pos + len >= text.size() || !edge->hasChildren) return;
            edge = FindChild(edge->to, text[pos + len]);
            ++len;
        }
    }

    bool empty() const { return nodes_.empty(); }

  private:
    struct Node {
        std::int32_t row = kNoRow;
        std::uint32_t childCount = 0;
    };
    struct Edge {
        std::uint32_t from = UINT32_MAX;  // UINT32_MAX marks a free slot
        char16_t c = 0;
        bool hasChildren = false;  // of the node `to`
        std::int32_t to = -1;
        std::int32_t row = kNoRow;  // of the node `to`
    };
    static std::size_t Hash(std::uint32_t from, char16_t c, std::size_t mask) {
        return ((from * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(c) * 0x85EBCA6Bu)) & mask;
    }
    static constexpr std::size_t kPairBits = std::size_t{1} << 20;
    static std::size_t PairBit(char16_t a, char16_t b) {
        return ((static_cast<std::uint32_t>(a) * 0x9E3779B1u) ^
                (static_cast<std::uint32_t>(b) * 0x7FEB352Du)) >>
               12;
    }
    bool MayContinue(char16_t a, char16_t b) const {
        const std::size_t bit = PairBit(a, b);
        return (pairFilter_[bit >> 6] >> (bit & 63)) & 1u;
    }
    const Edge* FindChild(std::int32_t node, char16_t c) const {
        const auto from = static_cast<std::uint32_t>(node);
        for (std::size_t i = Hash(from, c, edgeMask_);; i = (i + 1) & edgeMask_) {
            const Edge& e = edges_[i];
            if (e.from == from && e.c == c) return &e;
            if (e.from == UINT32_MAX) return nullptr;
        }
    }

    // Build-time form.
    struct BuildNode {
        std::int32_t row = kNoRow;
        std::vector<std::pair<char16_t, std::int32_t>> children;
    };
    std::vector<BuildNode> build_;
    std::vector<std::int32_t> buildRoot_;

    // Compiled form. Node 0..N-1; the root itself is implicit.
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
    std::size_t edgeMask_ = 0;
    // Per first character: -1, or (node << 1) | (1 when a one-character key ends there).
    std::vector<std::int32_t> rootChild_;
    std::vector<std::uint64_t> pairFilter_;
};

}  // namespace quillet
