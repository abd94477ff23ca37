/*
 * Turns stored table bytes into the six index-aligned lists of a PinyinDictionary. Each table is
 * decoded from code page 936, stripped of trailing NUL padding and split at CR LF. FillDictionary
 * does this for each of the six in kTableNames order, records one message per table it cannot
 * read, sets the two last-index bounds, and runs CheckPinyinDictionary only when every table read.
 * The embedded-resource overload then loads the extension table; the in-memory overload stops
 * after the checks.
 */
#include "dictionary/LoadTable.h"

#include <limits>

#include "dictionary/ExtensionTable.h"
#include "dictionary/TableChecks.h"
#include "resources/EmbeddedResources.h"
#include "text/Codepages.h"
#include "text/Split.h"

namespace quillet {

std::vector<std::u16string> SplitTableText(std::u16string_view text) {
    // Empty text gives an empty list, so a table that is all padding comes out with no rows.
    if (text.empty()) return {};
    return SplitKeepingEmpty<std::u16string>(text, u"\r\n");
}

std::vector<std::u16string> DecodeTable(std::span<const std::uint8_t> stored, std::string& error) {
    error.clear();
    // badOffset starts at kUnknownOffset, so the message adds an offset only when the decoder
    // reported one.
    std::size_t badOffset = kUnknownOffset;
    auto text = DecodeCp936(
        std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()), &badOffset);
    if (!text) {
        error = "not valid code page 936 text";
        if (badOffset != kUnknownOffset)
            error += " (bad byte at offset " + std::to_string(badOffset) + ")";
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
    // fields is ordered like kTableNames, so index i pairs each list with its name, its stored
    // bytes and its found flag.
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
    // The bounds below are std::int32_t, so a list with more rows than INT32_MAX is emptied and
    // reported rather than given a last index that cannot hold its size.
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    for (auto* field : fields) {
        if (field->size() > kMax) {
            field->clear();
            problems.push_back("a table has more rows than a conversion can address");
        }
    }
    // An empty list gives -1, the same as the struct's default.
    d.DistinctWordLastIndex = static_cast<std::int32_t>(d.DistinctWord.size()) - 1;
    d.MuchWordLastIndex = static_cast<std::int32_t>(d.MuchWord.size()) - 1;
    // A table that could not be read is reported already; checking the rest against it would
    // only add noise.
    if (problems.empty()) problems = CheckPinyinDictionary(d);
    return problems;
}
}  // namespace

std::vector<std::string> LoadPinyinDictionary(PinyinDictionary& dictionary) {
    std::span<const std::uint8_t> stored[6];
    bool found[6];
    for (int i = 0; i < 6; ++i) found[i] = FindEmbeddedTable(kTableNames[i], stored[i]);
    // Extension is cleared before anything is read, so a failed load never leaves an earlier
    // extension table behind.
    dictionary.Extension.clear();
    auto problems = FillDictionary(dictionary, stored, found);
    // The extension table is read only when all six tables loaded and passed their checks.
    if (problems.empty()) problems = LoadExtensionTable(dictionary.Extension);
    return problems;
}

std::vector<std::string> LoadPinyinDictionary(PinyinDictionary& dictionary,
                                              const std::span<const std::uint8_t> (&stored)[6]) {
    // Every table counts as present here; an empty span decodes to an empty list, which the checks
    // then report as an empty table or a row count mismatch.
    const bool found[6] = {true, true, true, true, true, true};
    return FillDictionary(dictionary, stored, found);
}

}  // namespace quillet
