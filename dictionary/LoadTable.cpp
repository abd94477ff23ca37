#include "dictionary/LoadTable.h"

#include <algorithm>
#include <limits>

#include "dictionary/Cp936.h"
#include "dictionary/TableChecks.h"
#include "resources/EmbeddedResources.h"

namespace quillet {

std::vector<std::u16string> SplitTableText(std::u16string_view text) {
    std::vector<std::u16string> items;
    if (text.empty()) return items;
    // Every separator holds an LF, so counting LFs bounds the number of items.
    const char16_t* s = text.data();
    const std::size_t n = text.size();
    std::uint32_t lineFeeds = 0;  // 32 bits count faster; a table holds far fewer rows
    for (std::size_t i = 0; i < n; ++i) lineFeeds += s[i] == u'\n';
    items.reserve(std::size_t{lineFeeds} + 1);
    std::size_t start = 0;
    for (const char16_t* cr = std::find(s, s + n, u'\r'); cr != s + n;
         cr = std::find(cr + 1, s + n, u'\r')) {
        const std::size_t i = static_cast<std::size_t>(cr - s);
        if (i + 1 < n && s[i + 1] == u'\n') {
            items.emplace_back(s + start, i - start);
            start = i + 2;
        }
    }
    items.emplace_back(s + start, n - start);
    return items;
}

std::vector<std::u16string> DecodeTable(std::span<const std::uint8_t> stored, std::string& error) {
    error.clear();
    std::int64_t badOffset = -1;
    auto text = DecodeCp936(stored, &badOffset);
    if (!text) {
        error = "not valid code page 936 text";
        if (badOffset >= 0) error += " (bad byte at offset " + std::to_string(badOffset) + ")";
        return {};
    }
    // Stored tables may be padded with NUL bytes up to a multiple of four.
    while (!text->empty() && text->back() == u'\0') text->pop_back();
    return SplitTableText(*text);
}

namespace {
std::vector<std::string> FillDictionary(PinyinDictionary& d,
                                        const std::span<const std::uint8_t>* stored,
                                        const bool* found) {
    std::vector<std::string> problems;
    std::vector<std::u16string>* fields[6] = {&d.DistinctWord, &d.MuchWord,   &d.MuchWordPY,
                                              &d.MuchWordPYSD, &d.OnlyWordPY, &d.OnlyWordPYSD};
    for (int i = 0; i < 6; ++i) {
        std::string error;
        if (!found[i]) {
            fields[i]->clear();
            problems.push_back(std::string("table ") + kTableNames[i] +
                               " is missing from the program");
            continue;
        }
        *fields[i] = DecodeTable(stored[i], error);
        if (!error.empty())
            problems.push_back(std::string("table ") + kTableNames[i] + ": " + error);
    }
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    for (auto* field : fields) {
        if (field->size() > kMax) {
            field->clear();
            problems.push_back("a table has more rows than a conversion can address");
        }
    }
    d.DistinctWordLastIndex = static_cast<std::int32_t>(d.DistinctWord.size()) - 1;
    d.MuchWordLastIndex = static_cast<std::int32_t>(d.MuchWord.size()) - 1;
    // A table that could not be read is reported already; checking the rest against it would
    // only add noise.
    if (problems.empty()) problems = CheckPinyinDictionary(d);
    return problems;
}
}  // namespace

std::vector<std::u16string> LoadTable(std::string_view name, std::string& error) {
    std::span<const std::uint8_t> bytes;
    if (!FindEmbeddedResource(name, bytes)) {
        error = "table " + std::string(name) + " is missing from the program";
        return {};
    }
    return DecodeTable(bytes, error);
}

std::vector<std::string> LoadPinyinDictionary(PinyinDictionary& dictionary) {
    std::span<const std::uint8_t> stored[6];
    bool found[6];
    for (int i = 0; i < 6; ++i) found[i] = FindEmbeddedResource(kTableNames[i], stored[i]);
    return FillDictionary(dictionary, stored, found);
}

std::vector<std::string> LoadPinyinDictionary(PinyinDictionary& dictionary,
                                              const std::span<const std::uint8_t> (&stored)[6]) {
    const bool found[6] = {true, true, true, true, true, true};
    return FillDictionary(dictionary, stored, found);
}

}  // namespace quillet
