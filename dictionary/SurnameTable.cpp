/*
 * Decodes and checks the UTF-8 surname table item by item. ParseItem splits each LF-ended item at
 * its TAB into a surname and space-separated toned syllables. LoadSurnames adds an order check
 * against the last accepted row. The first kShownFaults faults are quoted and the rest only
 * counted. Any fault empties `rows`, so a caller gets either every row or none.
 */
#include "dictionary/SurnameTable.h"

#include <optional>
#include <string_view>

#include "dictionary/TableChecks.h"
#include "text/Utf8.h"

namespace quillet {

namespace {

// A table with 8 faulty items gets five item messages and then "has 3 more faults like these".
constexpr std::size_t kShownFaults = 5;

// Only the block U+4E00..U+9FA5 counts, so a surname holding 〇 or an Extension A hanzi is refused.
bool IsTableHanzi(char16_t c) { return c >= 0x4E00 && c <= 0x9FA5; }

// Parses one item into `row`; returns the fault, or an empty string.
std::string ParseItem(std::u16string_view item, SurnameRow& row) {
    const std::size_t tab = item.find(u'\t');
    if (tab == std::u16string_view::npos) return "it has no TAB after its surname";
    row.surname = item.substr(0, tab);
    // size() counts UTF-16 units, which equal hanzi here because every accepted unit must be a BMP
    // hanzi; a surrogate pair fails the range test below.
    if (row.surname.empty() || row.surname.size() > 2) return "its surname is not one or two hanzi";
    for (const char16_t c : row.surname)
        if (!IsTableHanzi(c)) return "its surname is not one or two hanzi of U+4E00..U+9FA5";
    std::u16string_view rest = item.substr(tab + 1);
    // Each pass takes the text up to the next space as one syllable; a doubled or trailing space
    // yields an empty syllable, which IsLowerTonedSyllable refuses.
    for (;;) {
        const std::size_t space = rest.find(u' ');
        const std::u16string_view syllable = rest.substr(0, space);
        if (!IsLowerTonedSyllable(syllable)) {
            std::string message = "\"";
            // Only the first 12 units are quoted, so a long malformed field cannot swell the
            // message.
            message += EncodeUtf8WithReplacement(syllable.substr(0, 12));
            message += "\" is no Hanyu Pinyin syllable in lower case with its tone mark";
            return message;
        }
        row.syllables.emplace_back(syllable);
        if (space == std::u16string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    // A two-hanzi surname followed by a single syllable gets "it has 1 syllables for 2 hanzi".
    if (row.syllables.size() != row.surname.size()) {
        std::string message = "it has ";
        message += std::to_string(row.syllables.size()) + " syllables for " +
                   std::to_string(row.surname.size()) + " hanzi";
        return message;
    }
    return {};
}

}  // namespace

std::vector<std::string> LoadSurnames(std::span<const std::uint8_t> stored,
                                      std::vector<SurnameRow>& rows) {
    // Cleared first, so a failed call never leaves rows from an earlier call.
    rows.clear();
    std::vector<std::string> out;
    const std::string table = std::string("table ") + kSurnameTableName + " ";
    std::size_t bad = 0;
    const std::optional<std::u16string> text = DecodeUtf8(
        std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()), &bad);
    if (!text)
        return {table + "is not valid UTF-8 (bad byte at offset " + std::to_string(bad) + ")"};
    if (text->empty()) return {table + "is empty"};
    // Because the text must end with LF, the loop below finds an LF after every item and `end` is
    // never npos.
    if (text->back() != u'\n') return {table + "does not end with a line break"};
    std::size_t faulty = 0;
    const std::u16string_view all(*text);
    std::size_t item = 0;
    // `item` counts every line, good or faulty, so the number in a message is the item's 0-based
    // place in the table.
    for (std::size_t start = 0; start < all.size(); ++item) {
        const std::size_t end = all.find(u'\n', start);
        const std::u16string_view line = all.substr(start, end - start);
        start = end + 1;
        SurnameRow row;
        std::string fault = ParseItem(line, row);
        // u16string comparison goes by UTF-16 unit, which for BMP hanzi is code point order.
        // Requiring strictly less also refuses a surname seen twice. The comparison is against the
        // last accepted row, since faulty rows are skipped.
        if (fault.empty() && !rows.empty() && !(rows.back().surname < row.surname))
            fault = "it does not follow the item before it in code point order";
        if (!fault.empty()) {
            if (++faulty <= kShownFaults) {
                std::u16string shown(line.substr(0, 24));
                // Control characters such as TAB become spaces, so the quoted item stays on one
                // line.
                for (char16_t& c : shown)
                    if (c < 0x20) c = u' ';
                out.push_back(table + "item " + std::to_string(item) + " (" +
                              EncodeUtf8WithReplacement(shown) + "): " + fault);
            }
            continue;
        }
        rows.push_back(std::move(row));
    }
    if (faulty > kShownFaults)
        out.push_back(table + "has " + std::to_string(faulty - kShownFaults) +
                      " more faults like these");
    if (!out.empty()) rows.clear();
    return out;
}

}  // namespace quillet
