#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Splits text at every occurrence of separator (a string literal such as u"\r\n"), left to
// right and without overlap, keeping empty items: m separators give m + 1 items, so an empty
// text gives one empty item. Item is std::u16string_view (views into text) or std::u16string
// (copies). The tables are split with it at load time, so it is written for speed: the
// separator's length is known at compile time and its units stay in registers.
template <typename Item = std::u16string_view, std::size_t N>
std::vector<Item> SplitKeepingEmpty(std::u16string_view text, const char16_t (&separator)[N]) {
    constexpr std::size_t m = N - 1;  // without the terminating NUL
    static_assert(m >= 1, "the separator must not be empty");
    std::array<char16_t, m> sep;
    std::copy_n(separator, m, sep.begin());

    const char16_t* s = text.data();
    const std::size_t n = text.size();
    // Every separator ends with its last unit, so counting that unit bounds the items. The
    // count is 32 bits wide, which vectorises better; a longer text only reserves too little.
    std::uint32_t lastUnits = 0;
    for (std::size_t i = 0; i < n; ++i) lastUnits += s[i] == sep[m - 1];
    std::vector<Item> items;
    items.reserve(std::size_t{lastUnits} + 1);

    std::size_t start = 0;
    const char16_t* const end = s + n;
    for (const char16_t* at = std::find(s, end, sep[0]); at != end;
         at = std::find(at + 1, end, sep[0])) {
        const auto i = static_cast<std::size_t>(at - s);
        if (m > n - i) break;  // no whole separator fits any more
        if (std::equal(sep.begin() + 1, sep.end(), at + 1)) {
            items.emplace_back(s + start, i - start);
            start = i + m;
            at += m - 1;
        }
    }
    items.emplace_back(s + start, n - start);
    return items;
}

}  // namespace quillet
