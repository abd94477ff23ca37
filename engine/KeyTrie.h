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
        std::int32_t node = rootChild_.empty() ? -1 : rootChild_[text[pos]];
        std::size_t len = 1;
        while (node >= 0) {
            const Node& n = nodes_[static_cast<std::size_t>(node)];
            if (n.row != kNoRow) visit(len, n.row);
            if (pos + len >= text.size() || n.childCount == 0) return;
            // Most second characters continue no key; a small bit filter over character
            // pairs answers that from cache instead of probing the edge table.
            if (len == 1 && !MayContinue(text[pos], text[pos + 1])) return;
            node = FindChild(node, text[pos + len]);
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
        std::int32_t to = -1;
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
    std::int32_t FindChild(std::int32_t node, char16_t c) const {
        const auto from = static_cast<std::uint32_t>(node);
        for (std::size_t i = Hash(from, c, edgeMask_);; i = (i + 1) & edgeMask_) {
            const Edge& e = edges_[i];
            if (e.from == from && e.c == c) return e.to;
            if (e.from == UINT32_MAX) return -1;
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
    std::vector<std::int32_t> rootChild_;
    std::vector<std::uint64_t> pairFilter_;
};

}  // namespace quillet
