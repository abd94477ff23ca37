#include "dictionary/ExtensionTable.h"

#include <unicode/utf16.h>

#include <string_view>

#include "dictionary/TableChecks.h"
#include "resources/EmbeddedResources.h"
#include "text/Utf8.h"

namespace quillet {

namespace {

class Faults {
  public:
    static constexpr std::size_t kShown = 3;

    void Table(const std::string& message) {
        out_.push_back(std::string("table ") + kExtensionTableName + " " + message);
    }
    void Row(std::size_t row, std::u16string_view text, const std::string& message) {
        if (++faulty_ > kShown) return;
        std::u16string shown(text.substr(0, 24));
        for (char16_t& c : shown)
            if (c < 0x20) c = u' ';
        Table("row " + std::to_string(row) + " (" + EncodeUtf8WithReplacement(shown) +
              (text.size() > 24 ? "…" : "") + "): " + message);
    }
    std::vector<std::string> Finish() {
        if (faulty_ > kShown)
            Table("has " + std::to_string(faulty_ - kShown) + " more faulty rows like these");
        return std::move(out_);
    }

  private:
    std::vector<std::string> out_;
    std::size_t faulty_ = 0;
};

// The code point of `key` when it is exactly one, else 0.
char32_t OneCodePoint(std::u16string_view key) {
    if (key.size() == 1 && !U16_IS_SURROGATE(key[0])) return key[0];
    if (key.size() == 2 && U16_IS_LEAD(key[0]) && U16_IS_TRAIL(key[1]))
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(key[0], key[1]));
    return 0;
}

}  // namespace

std::vector<std::string> LoadExtensionTable(std::span<const std::uint8_t> stored,
                                            std::vector<PinyinDictionary::ExtensionRow>& rows) {
    rows.clear();
    Faults faults;
    std::size_t bad = 0;
    const auto text = DecodeUtf8(
        std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()), &bad);
    if (!text) {
        faults.Table("is not UTF-8 text (byte " + std::to_string(bad) + ")");
        return faults.Finish();
    }
    if (text->empty()) {
        faults.Table("is empty");
        return faults.Finish();
    }
    const std::u16string_view all(*text);
    char32_t last = 0;
    std::size_t row = 0;
    for (std::size_t at = 0; at < all.size(); ++row) {
        const std::size_t end = all.find(u"\r\n", at);
        const std::u16string_view line =
            all.substr(at, end == std::u16string_view::npos ? all.size() - at : end - at);
        at = end == std::u16string_view::npos ? all.size() : end + 2;
        if (end == std::u16string_view::npos) {
            faults.Row(row, line, "is not ended by CR LF");
            continue;
        }
        const std::size_t tab1 = line.find(u'\t');
        const std::size_t tab2 =
            tab1 == std::u16string_view::npos ? tab1 : line.find(u'\t', tab1 + 1);
        if (tab2 == std::u16string_view::npos ||
            line.find(u'\t', tab2 + 1) != std::u16string_view::npos) {
            faults.Row(row, line, "is not a hanzi, a TAB, a toneless syllable, a TAB, a toned one");
            continue;
        }
        const char32_t hanzi = OneCodePoint(line.substr(0, tab1));
        const std::u16string_view toneless = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::u16string_view toned = line.substr(tab2 + 1);
        if (hanzi == 0 || !InExtensionRange(hanzi)) {
            faults.Row(row, line,
                       "does not start with one hanzi of U+3007, U+3400..U+4DBF, U+9FA6..U+9FFF, "
                       "U+F900..U+FAFF or U+20000..U+323AF");
            continue;
        }
        if (hanzi <= last) {
            faults.Row(row, line, "is not after the row before it in code point order");
            continue;
        }
        last = hanzi;
        if (const std::string fault = SyllablePairFault(toned, toneless); !fault.empty()) {
            faults.Row(row, line, fault);
            continue;
        }
        rows.push_back({hanzi, std::u16string(toneless), std::u16string(toned)});
    }
    std::vector<std::string> problems = faults.Finish();
    if (!problems.empty()) rows.clear();
    return problems;
}

std::vector<std::string> LoadExtensionTable(std::vector<PinyinDictionary::ExtensionRow>& rows) {
    std::span<const std::uint8_t> stored;
    if (!FindEmbeddedTable(kExtensionTableName, stored)) {
        rows.clear();
        return {std::string("table ") + kExtensionTableName + " is missing from the program"};
    }
    return LoadExtensionTable(stored, rows);
}

}  // namespace quillet
