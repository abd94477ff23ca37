#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/KeyTrie.h"

namespace quillet {
namespace {

using namespace std::string_literals;

struct Match {
    std::size_t pos, length;
    std::int32_t row;
    bool operator==(const Match& o) const {
        return std::tie(pos, length, row) == std::tie(o.pos, o.length, o.row);
    }
};

std::ostream& operator<<(std::ostream& out, const Match& m) {
    return out << "{pos " << m.pos << ", length " << m.length << ", row " << m.row << "}";
}

KeyTrie Compiled(const std::vector<std::pair<std::u16string, std::int32_t>>& keys) {
    KeyTrie trie;
    for (const auto& [key, row] : keys) trie.Add(key, row);
    trie.Compile();
    return trie;
}

// Every match at every position, in the order MatchesAt reports them. The text is copied
// into a buffer of exactly its size, so that a read past its end shows under ASan.
std::vector<Match> AllMatches(const KeyTrie& trie, std::u16string_view text) {
    const std::vector<char16_t> exact(text.begin(), text.end());
    const std::u16string_view view(exact.data(), exact.size());
    std::vector<Match> found;
    for (std::size_t pos = 0; pos < view.size(); ++pos) {
        trie.MatchesAt(view, pos, [&](std::size_t length, std::int32_t row) {
            found.push_back({pos, length, row});
        });
    }
    return found;
}

TEST(KeyTrie, MatchesEveryKeyAtEveryPositionShortestFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::u16string, std::int32_t>> keys;
        std::u16string text;
        std::vector<Match> expected;
    };
    const Case cases[] = {
        {"keys sharing a prefix",
         {{u"中华", 0}, {u"中国", 1}, {u"中华人民", 2}},
         u"中华人民中国中",
         {{0, 2, 0}, {0, 4, 2}, {4, 2, 1}}},
        {"a key that is a prefix of another, shortest reported first",
         {{u"ab", 0}, {u"a", 1}, {u"abc", 2}},
         u"abcab",
         {{0, 1, 1}, {0, 2, 0}, {0, 3, 2}, {3, 1, 1}, {3, 2, 0}}},
        {"no key occurs", {{u"abc", 0}, {u"xy", 1}}, u"abxabyx", {}},
        {"a key longer than the rest of the text", {{u"abc", 0}, {u"bcd", 1}}, u"xxab", {}},
        {"the text ends inside a chain of keys", {{u"a", 0}, {u"abcd", 1}}, u"abc", {{0, 1, 0}}},
        {"empty text", {{u"a", 0}}, u"", {}},
        {"repeated and overlapping occurrences are all reported",
         {{u"aa", 0}, {u"国", 1}},
         u"aaaa国国",
         {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {4, 1, 1}, {5, 1, 1}}},
        {"a key added twice keeps its lowest row, whatever the order",
         {{u"中国", 7}, {u"中国", 3}, {u"中国", 5}, {u"人", 2}, {u"人", 9}},
         u"人中国",
         {{0, 1, 2}, {1, 2, 3}}},
        {"empty keys are ignored", {{u"", 0}, {u"a", 1}}, u"ba", {{1, 1, 1}}},
        {"keys with surrogate pairs match code unit by code unit",
         {{u"\U00020000", 0}, {u"\U00020000国", 1}, {u"\U00020001", 2}, {u"\xD840", 3}},
         u"\U00020000国\U00020001",
         {{0, 1, 3}, {0, 2, 0}, {0, 3, 1}, {3, 1, 3}, {3, 2, 2}}},
        {"NUL and U+FFFF as first and later characters",
         {{u"\0"s, 0}, {u"\uFFFF\uFFFF", 1}, {u"a\0b"s, 2}, {u"\uFFFF", 3}},
         u"a\0b\uFFFF\uFFFF\0"s,
         {{0, 3, 2}, {1, 1, 0}, {3, 1, 3}, {3, 2, 1}, {4, 1, 3}, {5, 1, 0}}},
    };
    for (const Case& c : cases) {
        const KeyTrie trie = Compiled(c.keys);
        EXPECT_EQ(AllMatches(trie, c.text), c.expected) << c.name;
    }
}

TEST(KeyTrie, WithoutKeysIsEmptyAndMatchesNothing) {
    const std::vector<std::pair<std::u16string, std::int32_t>> noKeys[] = {{}, {{u"", 0}}};
    for (const auto& keys : noKeys) {
        const KeyTrie trie = Compiled(keys);
        EXPECT_TRUE(trie.empty());
        EXPECT_TRUE(AllMatches(trie, u"abc中").empty());
    }
    EXPECT_FALSE(Compiled({{u"a", 0}}).empty());
}

// Many keys over a small alphabet (deep shared prefixes, full hash chains, first-level keys
// that go on) against a plain search for each key at each position.
TEST(KeyTrie, AgreesWithAPlainSearchOnManyKeys) {
    const std::u16string alphabet = u"ab中国\xD840\xDC00";
    std::mt19937 random(20240611);
    auto randomText = [&](std::size_t length) {
        std::u16string s;
        for (std::size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        return s;
    };
    std::vector<std::pair<std::u16string, std::int32_t>> keys;
    for (std::int32_t row = 0; row < 3000; ++row)
        keys.emplace_back(randomText(1 + random() % 9), row);
    const KeyTrie trie = Compiled(keys);

    std::map<std::u16string, std::int32_t> lowestRow;
    for (const auto& [key, row] : keys) lowestRow.emplace(key, row);  // the first is the lowest

    const std::u16string text = randomText(3000);
    std::vector<Match> expected;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        for (std::size_t length = 1; pos + length <= text.size() && length <= 9; ++length) {
            const auto it = lowestRow.find(text.substr(pos, length));
            if (it != lowestRow.end()) expected.push_back({pos, length, it->second});
        }
    }
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(AllMatches(trie, text), expected);
}

}  // namespace
}  // namespace quillet
