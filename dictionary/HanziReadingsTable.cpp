#include "dictionary/HanziReadingsTable.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "dictionary/LoadTable.h"
#include "dictionary/TableChecks.h"
#include "resources/EmbeddedResources.h"
#include "text/Utf8.h"

namespace quillet {

namespace {

constexpr std::u16string_view kMarker = u" @$";

// The hanzi of `key` when it is exactly one code point, else 0.
char32_t OneCodePoint(std::u16string_view key) {
    if (key.size() == 1 && !U16_IS_SURROGATE(key[0])) return key[0];
    if (key.size() == 2 && U16_IS_LEAD(key[0]) && U16_IS_TRAIL(key[1]))
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(key[0], key[1]));
    return 0;
}

// A syllable of the tables ("Xíng", "ài") in lower case: only its first letter can be a capital.
std::u16string Lowered(std::u16string_view syllable) {
    std::u16string out(syllable);
    if (!out.empty() && out[0] >= u'A' && out[0] <= u'Z')
        out[0] = static_cast<char16_t>(out[0] + 32);
    return out;
}

class Faults {
  public:
    static constexpr std::size_t kShown = 5;

    void Table(const std::string& message) {
        out_.push_back(std::string("table ") + kReadingsTableName + " " + message);
    }
    void Item(std::size_t item, std::u16string_view text, const std::string& message) {
        if (++faulty_ > kShown) return;
        std::u16string shown(text.substr(0, 24));
        for (char16_t& c : shown)
            if (c < 0x20) c = u' ';
        Table("item " + std::to_string(item) + " (" + EncodeUtf8WithReplacement(shown) +
              (text.size() > 24 ? "…" : "") + "): " + message);
    }
    std::vector<std::string> Finish() {
        if (faulty_ > kShown)
            Table("has " + std::to_string(faulty_ - kShown) + " more faults like these");
        return std::move(out_);
    }

  private:
    std::vector<std::string> out_;
    std::size_t faulty_ = 0;
};

// Parses one item into `row`; returns the fault, or an empty string.
std::string ParseItem(std::u16string_view item, HanziReadingRow& row) {
    const std::size_t tab = item.find(u'\t');
    if (tab == std::u16string_view::npos) return "it has no TAB after its hanzi";
    row.hanzi = OneCodePoint(item.substr(0, tab));
    if (row.hanzi == 0) return "it does not start with one hanzi and a TAB";
    std::u16string_view rest = item.substr(tab + 1);
    if (rest.empty()) return "it lists no reading";
    for (;;) {
        const std::size_t space = rest.find(u' ');
        const std::u16string_view syllable = rest.substr(0, space);
        if (!IsLowerTonedSyllable(syllable)) {
            std::string message = EncodeUtf8WithReplacement(syllable.substr(0, 12));
            message.insert(message.begin(), '"');
            message += "\" is no Hanyu Pinyin syllable in lower case with its tone mark";
            return message;
        }
        if (std::find(row.readings.begin(), row.readings.end(), syllable) != row.readings.end())
            return "it lists " + EncodeUtf8WithReplacement(syllable) + " twice";
        row.readings.emplace_back(syllable);
        if (space == std::u16string_view::npos) return {};
        rest.remove_prefix(space + 1);
    }
}

}  // namespace

std::vector<std::string> LoadHanziReadings(std::span<const std::uint8_t> stored,
                                           const PinyinDictionary& dictionary,
                                           std::vector<HanziReadingRow>& rows) {
    rows.clear();
    Faults faults;
    std::string error;
    const std::vector<std::u16string> items = DecodeTable(stored, error);
    if (!error.empty()) {
        faults.Table(error);
        return faults.Finish();
    }
    // Where each hanzi of DistinctWord stands in the readings table, or kUnseen, or kFaulty for
    // an item whose readings are at fault (reported once, and checked no further).
    constexpr std::int64_t kUnseen = -1, kFaulty = -2;
    std::unordered_map<char32_t, std::int64_t> itemOf;
    itemOf.reserve(dictionary.DistinctWord.size());
    for (const std::u16string& key : dictionary.DistinctWord)
        if (const char32_t c = OneCodePoint(key)) itemOf.emplace(c, kUnseen);

    rows.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        HanziReadingRow& row = rows[i];
        // An item whose readings are at fault still stands for its hanzi: one message each.
        const std::string fault = ParseItem(items[i], row);
        if (!fault.empty()) faults.Item(i, items[i], fault);
        if (row.hanzi == 0) continue;
        const auto known = itemOf.find(row.hanzi);
        if (known == itemOf.end()) {
            if (fault.empty()) faults.Item(i, items[i], "its hanzi is no row of DistinctWord");
        } else if (i > 0 && rows[i - 1].hanzi >= row.hanzi) {
            if (fault.empty())
                faults.Item(i, items[i], "its hanzi does not come after the one before it");
        } else {
            known->second = fault.empty() ? static_cast<std::int64_t>(i) : kFaulty;
        }
    }
    std::size_t missing = 0;
    for (const auto& [hanzi, item] : itemOf) missing += item == kUnseen;
    if (missing > 0) faults.Table("lacks " + std::to_string(missing) + " hanzi of DistinctWord");

    // Every reading the other tables give a hanzi must be among its readings.
    auto expect = [&](std::u16string_view key, std::u16string_view syllable,
                      const std::string& where) {
        const auto known = itemOf.find(OneCodePoint(key));
        if (known == itemOf.end() || known->second < 0) return;
        const auto item = static_cast<std::size_t>(known->second);
        const auto& readings = rows[item].readings;
        const std::u16string lowered = Lowered(syllable);
        if (std::find(readings.begin(), readings.end(), lowered) == readings.end())
            faults.Item(item, items[item],
                        "it lacks " + EncodeUtf8WithReplacement(lowered) + ", " + where);
    };
    const std::size_t characters =
        std::min(dictionary.DistinctWord.size(), dictionary.OnlyWordPYSD.size());
    for (std::size_t i = 0; i < characters; ++i)
        expect(dictionary.DistinctWord[i], dictionary.OnlyWordPYSD[i],
               "its reading in OnlyWordPYSD");
    const std::size_t words = std::min(dictionary.MuchWord.size(), dictionary.MuchWordPYSD.size());
    for (std::size_t w = 0; w < words; ++w) {
        const std::u16string_view word = dictionary.MuchWord[w];
        std::u16string_view reading = dictionary.MuchWordPYSD[w];
        for (std::size_t k = 0; k < word.size(); ++k) {
            const std::size_t end = reading.find(kMarker);
            if (end == std::u16string_view::npos) break;
            expect(word.substr(k, 1), reading.substr(0, end),
                   "its reading in the word " + EncodeUtf8WithReplacement(word));
            reading.remove_prefix(end + kMarker.size());
        }
    }
    std::vector<std::string> problems = faults.Finish();
    if (!problems.empty()) rows.clear();
    return problems;
}

std::vector<std::string> LoadHanziReadings(const PinyinDictionary& dictionary,
                                           std::vector<HanziReadingRow>& rows) {
    std::span<const std::uint8_t> stored;
    if (!FindEmbeddedTable(kReadingsTableName, stored)) {
        rows.clear();
        return {std::string("table ") + kReadingsTableName + " is missing from the program"};
    }
    return LoadHanziReadings(stored, dictionary, rows);
}

}  // namespace quillet
