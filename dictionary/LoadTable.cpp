#include "dictionary/LoadTable.h"

#include <limits>

#include "dictionary/Cp936.h"
#include "resources/EmbeddedResources.h"

namespace quillet {

std::vector<std::u16string> SplitTableText(std::u16string_view text) {
    std::vector<std::u16string> items;
    if (text.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(u"\r\n", start);
        if (at == std::u16string_view::npos) {
            items.emplace_back(text.substr(start));
            return items;
        }
        items.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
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
