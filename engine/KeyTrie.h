#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TableArray.h"

namespace quillet {

class TableImage;

// A trie over UTF-16 code units holding every key of one table, compiled once. Walking it
// from a text position yields every key that starts there, in one pass over at most the
// longest key.
//
// Compiled form, laid out for the cache:
//  - the first character indexes a direct 64K array that says whether a key ends there
//    and whether longer keys go on;
//  - a bit filter over (first, second) character pairs rejects most second steps without
//    touching anything larger;
//  - every deeper step is one probe in an open-addressing table of 8-byte edges. A node
//    below the first level is named by the slot of the edge that leads to it, so an edge
//    needs no target field; the row of a key is kept aside and read only on a match.
class KeyTrie {
  public:
    static constexpr std::int32_t kNoRow = -1;

    // Adds a key for a row; a key added twice keeps the lowest row. Empty keys are ignored.
    // The key's characters are read by Compile: they must stay in place until then.
    void Add(std::u16string_view key, std::int32_t row);
    // Freezes the trie into its compact form; Add must not be called afterwards.
    void Compile();

    // Calls visit(length, row) for every key that matches text at `pos`, shortest first.
    template <typename Visit>
    void MatchesAt(std::u16string_view text, std::size_t pos, Visit&& visit) const {
        if (first_.empty()) return;
        Arrays().MatchesAt(text.data(), text.size(), pos, visit);
    }

    bool empty() const { return first_.empty(); }
    // Whether some key starts with c. The trie must not be empty.
    bool StartsKey(char16_t c) const { return first_[c] != 0; }

  private:
    struct Edge;

  public:
    // The compiled arrays of a trie that is not empty, as plain pointers: a scanning loop
    // holds them in registers, where members of the trie would be read again after every
    // write of its output.
    struct Matcher {
        const std::uint8_t* first;
        const std::int32_t* firstRow;
        const Edge* edges;
        const std::int32_t* rows;
        std::size_t edgeMask;
        const std::uint64_t* pairFilter;

        bool StartsKey(char16_t c) const { return first[c] != 0; }
        // MatchesAt of the trie, on the `size` units at `text`.
        template <typename Visit>
        void MatchesAt(const char16_t* text, std::size_t size, std::size_t pos,
                       Visit&& visit) const {
            const char16_t c = text[pos];
            const std::uint8_t head = first[c];
            if (head & kEndsHere) visit(std::size_t{1}, firstRow[c]);
            if (!(head & kGoesOn) || pos + 1 >= size) return;
            WalkOn(text, size, pos, PairBit(c, text[pos + 1]), visit);
        }
        // What the tries hold for c as a first character (for MatchesAtBoth).
        std::uint8_t Head(char16_t c) const { return first[c]; }
        // MatchesAt of two tries, `a`'s keys visited before `b`'s, reading the text and
        // hashing its first pair once for both; headA and headB are Head(text[pos]) of each.
        template <typename VisitA, typename VisitB>
        static void MatchesAtBoth(const Matcher& a, const Matcher& b, std::uint8_t headA,
                                  std::uint8_t headB, const char16_t* text, std::size_t size,
                                  std::size_t pos, VisitA&& visitA, VisitB&& visitB) {
            const char16_t c = text[pos];
            const bool goesOn = ((headA | headB) & kGoesOn) && pos + 1 < size;
            const std::size_t bit = goesOn ? PairBit(c, text[pos + 1]) : 0;
            if (headA & kEndsHere) visitA(std::size_t{1}, a.firstRow[c]);
            if (goesOn && (headA & kGoesOn)) a.WalkOn(text, size, pos, bit, visitA);
            if (headB & kEndsHere) visitB(std::size_t{1}, b.firstRow[c]);
            if (goesOn && (headB & kGoesOn)) b.WalkOn(text, size, pos, bit, visitB);
        }

      private:
        // The keys of two or more units at `pos`, whose first pair hashes to `bit`.
        template <typename Visit>
        void WalkOn(const char16_t* text, std::size_t size, std::size_t pos, std::size_t bit,
                    Visit&& visit) const {
            if (!((pairFilter[bit >> 6] >> (bit & 63)) & 1u)) return;
            std::uint32_t from = kFirstLevel | text[pos];
            for (std::size_t len = 2;; ++len) {
                const std::int64_t slot = FindEdge(edges, edgeMask, from, text[pos + len - 1]);
                if (slot < 0) return;
                const Edge& e = edges[slot];
                if (e.flags & kEndsHere) visit(len, rows[slot]);
                if (!(e.flags & kGoesOn) || pos + len >= size) return;
                from = static_cast<std::uint32_t>(slot);
            }
        }
    };
    Matcher Arrays() const {
        return {first_.data(), firstRow_.data(), edges_.data(),
                rows_.data(),  edgeMask_,        pairFilter_.data()};
    }

  private:
    friend class TableImage;  // writes the compiled arrays and opens them in place

    static constexpr std::uint8_t kEndsHere = 1;               // a key ends at this node
    static constexpr std::uint8_t kGoesOn = 2;                 // longer keys continue from it
    static constexpr std::uint32_t kFirstLevel = 0x80000000u;  // names of first-level nodes
    static constexpr std::uint32_t kFree = UINT32_MAX;

    struct Edge {
        std::uint32_t from = kFree;
        char16_t c = 0;
        // Of the node this edge leads to: kEndsHere | kGoesOn, and above them (from bit
        // kLengthShift) the length of the key that reaches it, at most kMaxKeyLength; the
        // length lets a table image be checked edge by edge.
        std::uint16_t flags = 0;
    };
    static constexpr unsigned kLengthShift = 8;
    static constexpr std::uint32_t kMaxKeyLength = 255;
    static std::size_t Hash(std::uint32_t from, char16_t c, std::size_t mask) {
        return ((from * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(c) * 0x85EBCA6Bu)) & mask;
    }
    static std::int64_t FindEdge(const Edge* edges, std::size_t mask, std::uint32_t from,
                                 char16_t c) {
        for (std::size_t i = Hash(from, c, mask);; i = (i + 1) & mask) {
            const Edge& e = edges[i];
            if (e.from == from && e.c == c) return static_cast<std::int64_t>(i);
            if (e.from == kFree) return -1;
        }
    }
    std::int64_t FindEdge(std::uint32_t from, char16_t c) const {
        return FindEdge(edges_.data(), edgeMask_, from, c);
    }
    static constexpr std::size_t kPairBits = std::size_t{1} << 20;
    static std::size_t PairBit(char16_t a, char16_t b) {
        return ((static_cast<std::uint32_t>(a) * 0x9E3779B1u) ^
                (static_cast<std::uint32_t>(b) * 0x7FEB352Du)) >>
               12;
    }

    // The keys added, compiled by Compile.
    struct Pending {
        std::u16string_view key;
        std::int32_t row;
    };
    std::vector<Pending> pending_;

    // Compiled form: owned, or a view into a table image.
    TableArray<std::uint8_t> first_;     // by first character: kEndsHere | kGoesOn
    TableArray<std::int32_t> firstRow_;  // by first character: row of a one-unit key
    TableArray<Edge> edges_;             // a power of two of slots, at most half of them used
    TableArray<std::int32_t> rows_;      // by edge slot: row of the key ending there
    std::size_t edgeMask_ = 0;
    TableArray<std::uint64_t> pairFilter_;
};

}  // namespace quillet
