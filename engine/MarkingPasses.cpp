#include "engine/MarkingPasses.h"

namespace quillet {

namespace {

using Rows = std::vector<ReplacementPass::Row>;

// Compiles one pass, or leaves it empty and records why. The characters of the keys of a
// pass that compiles are added to `keyChars`.
ReplacementPass CompileOrRefuse(const Rows& rows, const char* what,
                                std::vector<std::string>& problems,
                                std::vector<std::uint64_t>& keyChars,
                                const ReplacementPass* sameKeys = nullptr) {
    std::string error;
    auto pass = ReplacementPass::Compile(rows, error, sameKeys);
    if (!pass) {
        problems.push_back(std::string(what) + " refused: " + error);
        return ReplacementPass();
    }
    for (const auto& row : rows)
        for (char16_t c : row.key) keyChars[c >> 6] |= std::uint64_t{1} << (c & 63);
    return std::move(*pass);
}

// Rows 0..lastIndex of a key table with the readings of a pinyin table, or nothing when
// the pinyin table is too short to give every key its reading.
bool BuildRows(const std::vector<std::u16string>& keys, std::int32_t lastIndex,
               const std::vector<std::u16string>& readings, const char* readingName,
               std::u16string_view suffix, Rows& rows, std::vector<std::string>& problems) {
    const std::size_t count = lastIndex < 0 ? 0 : static_cast<std::size_t>(lastIndex) + 1;
    if (count > keys.size()) return false;  // bounds are always set from the key tables
    if (readings.size() < count) {
        problems.push_back(std::string("table ") + readingName + " has " +
                           std::to_string(readings.size()) + " rows, fewer than the " +
                           std::to_string(count) + " of its key table");
        return false;
    }
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows.push_back({keys[i], readings[i], suffix});
    }
    return true;
}

}  // namespace

MarkingPasses::MarkingPasses(const PinyinDictionary& d) {
    std::vector<std::uint64_t> keyChars(0x10000 / 64, 0);
    const std::size_t distinct =
        d.DistinctWordLastIndex < 0 ? 0 : static_cast<std::size_t>(d.DistinctWordLastIndex) + 1;
    if (distinct <= d.DistinctWord.size()) {
        Rows rows;
        rows.reserve(distinct);
        for (std::size_t i = 0; i < distinct; ++i)
            rows.push_back({d.DistinctWord[i], d.DistinctWord[i], u"@$"});
        markHanzi_ = CompileOrRefuse(rows, "hanzi table DistinctWord", problems_, keyChars);
    }
    Rows rows;
    if (BuildRows(d.MuchWord, d.MuchWordLastIndex, d.MuchWordPY, "MuchWordPY", u"", rows,
                  problems_))
        wordsPY_ = CompileOrRefuse(rows, "word table MuchWordPY", problems_, keyChars);
    rows.clear();
    if (BuildRows(d.MuchWord, d.MuchWordLastIndex, d.MuchWordPYSD, "MuchWordPYSD", u"", rows,
                  problems_))
        wordsPYSD_ =
            CompileOrRefuse(rows, "word table MuchWordPYSD", problems_, keyChars, &wordsPY_);
    rows.clear();
    if (BuildRows(d.DistinctWord, d.DistinctWordLastIndex, d.OnlyWordPY, "OnlyWordPY", u" @$", rows,
                  problems_))
        charsPY_ =
            CompileOrRefuse(rows, "character table OnlyWordPY", problems_, keyChars, &markHanzi_);
    rows.clear();
    if (BuildRows(d.DistinctWord, d.DistinctWordLastIndex, d.OnlyWordPYSD, "OnlyWordPYSD", u" @$",
                  rows, problems_))
        charsPYSD_ =
            CompileOrRefuse(rows, "character table OnlyWordPYSD", problems_, keyChars, &markHanzi_);
    oneScan_[0] = wordsPY_.CanRunThen(charsPY_);
    oneScan_[1] = wordsPYSD_.CanRunThen(charsPYSD_);
    keyChars_ = TableArray<std::uint64_t>(std::move(keyChars));
    FindMarkedChars();
}

void MarkingPasses::FindMarkedChars() {
    markedFromSource_ = false;
    itemClasses_.clear();
    // The marking pass's rows are (c, c + "@$") for each hanzi c.
    const std::int32_t* rows = markHanzi_.SingleUnitRows();
    if (!rows) return;
    std::vector<std::uint8_t> classes(0x10000);
    for (std::size_t c = 0; c < classes.size(); ++c) classes[c] = rows[c] >= 0 ? kMarked : 0;
    if (classes[u'@'] != 0 || classes[u'$'] != 0) return;
    classes[u'$'] = kDollar;
    for (const char16_t c : {u'一', u'不'})
        if (classes[c] != 0) classes[c] = kYiBu;
    itemClasses_ = std::move(classes);
    markedFromSource_ = true;
}

TextBuffer MarkingPasses::ConvertWordsThenChars(std::u16string_view workText, bool toned,
                                                const YieldFn& yield) const {
    if (oneScan_[toned]) return WordPass(toned).RunThen(workText, CharPass(toned), yield);
    const TextBuffer words = WordPass(toned).Run(workText, yield);
    return CharPass(toned).Run(words.view(), yield);
}

void MarkingPasses::ConvertWordsThenChars(std::u16string_view workText, bool toned, TextStore& out,
                                          YieldPoint& yield) const {
    if (oneScan_[toned]) {
        WordPass(toned).RunThenInto(workText, CharPass(toned), out, yield);
        return;
    }
    TextStore words;
    WordPass(toned).RunInto(workText, words, yield);
    CharPass(toned).RunInto(words.view(), out, yield);
}

std::u16string MarkingPasses::MarkHanzi(std::u16string_view t, const YieldFn& y) const {
    return markHanzi_.Apply(t, y);
}
std::u16string MarkingPasses::ConvertWordsPY(std::u16string_view t, const YieldFn& y) const {
    return wordsPY_.Apply(t, y);
}
std::u16string MarkingPasses::ConvertWordsPYSD(std::u16string_view t, const YieldFn& y) const {
    return wordsPYSD_.Apply(t, y);
}
std::u16string MarkingPasses::ConvertCharsPY(std::u16string_view t, const YieldFn& y) const {
    return charsPY_.Apply(t, y);
}
std::u16string MarkingPasses::ConvertCharsPYSD(std::u16string_view t, const YieldFn& y) const {
    return charsPYSD_.Apply(t, y);
}

}  // namespace quillet
