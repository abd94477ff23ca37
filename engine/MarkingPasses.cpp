#include "engine/MarkingPasses.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "engine/SyllableMark.h"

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

// Whether a table text holds the engine's own mark, which no table may hold.
bool HoldsMark(std::u16string_view text) {
    return text.find(kSyllableMark) != std::u16string_view::npos;
}

// A reading with every "@$" of its stored form (the tables write " @$" after each syllable)
// turned into kSyllableMark.
std::u16string CompiledReading(std::u16string_view stored) {
    std::u16string reading;
    reading.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == u'@' && i + 1 < stored.size() && stored[i + 1] == u'$') {
            reading.push_back(kSyllableMark);
            ++i;
        } else {
            reading.push_back(stored[i]);
        }
    }
    return reading;
}

// Rows 0..lastIndex of a key table with the readings of a pinyin table (kept in `compiled`,
// which the rows view), or nothing when the pinyin table is too short to give every key its
// reading or a row holds kSyllableMark.
bool BuildRows(const std::vector<std::u16string>& keys, std::int32_t lastIndex,
               const std::vector<std::u16string>& readings, const char* readingName,
               std::u16string_view suffix, Rows& rows, std::vector<std::u16string>& compiled,
               std::vector<std::string>& problems) {
    const std::size_t count = lastIndex < 0 ? 0 : static_cast<std::size_t>(lastIndex) + 1;
    if (count > keys.size()) return false;  // bounds are always set from the key tables
    if (readings.size() < count) {
        problems.push_back(std::string("table ") + readingName + " has " +
                           std::to_string(readings.size()) + " rows, fewer than the " +
                           std::to_string(count) + " of its key table");
        return false;
    }
    compiled.clear();
    compiled.reserve(count);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (HoldsMark(keys[i]) || HoldsMark(readings[i])) {
            problems.push_back(std::string("table ") + readingName + " row " + std::to_string(i) +
                               " or its key holds U+FFFF, which the passes keep for themselves");
            return false;
        }
        compiled.push_back(CompiledReading(readings[i]));
        rows.push_back({keys[i], compiled.back(), suffix});
    }
    return true;
}

}  // namespace

MarkingPasses::MarkingPasses(const PinyinDictionary& d) {
    std::vector<std::uint64_t> keyChars(0x10000 / 64, 0);
    const std::size_t distinct =
        d.DistinctWordLastIndex < 0 ? 0 : static_cast<std::size_t>(d.DistinctWordLastIndex) + 1;
    constexpr char16_t kMark[] = {kSyllableMark};
    const std::u16string_view mark(kMark, 1);
    // The hanzi of the extension table follow DistinctWord's in the marking pass and the
    // character passes; no two rows share a key, as the ranges do not meet.
    std::vector<std::u16string> extensionKeys;
    std::vector<const PinyinDictionary::ExtensionRow*> extension;
    for (const auto& row : d.Extension) {
        if (row.hanzi == kSyllableMark || row.hanzi > 0x10FFFF) continue;
        std::u16string key;
        if (row.hanzi < 0x10000) {
            key.push_back(static_cast<char16_t>(row.hanzi));
        } else {
            key.push_back(static_cast<char16_t>(0xD7C0 + (row.hanzi >> 10)));
            key.push_back(static_cast<char16_t>(0xDC00 + (row.hanzi & 0x3FF)));
        }
        extensionKeys.push_back(std::move(key));
        extension.push_back(&row);
    }
    auto addExtension = [&](Rows& rows, bool toned) {
        for (std::size_t i = 0; i < extension.size(); ++i)
            rows.push_back({extensionKeys[i], toned ? extension[i]->toned : extension[i]->toneless,
                            kSpacedMark});
    };
    if (distinct <= d.DistinctWord.size()) {
        Rows rows;
        rows.reserve(distinct + extensionKeys.size());
        for (std::size_t i = 0; i < distinct; ++i)
            rows.push_back({d.DistinctWord[i], d.DistinctWord[i], mark});
        for (const auto& key : extensionKeys) rows.push_back({key, key, mark});
        if (std::any_of(d.DistinctWord.begin(), d.DistinctWord.begin() + distinct, HoldsMark))
            problems_.push_back(
                "hanzi table DistinctWord refused: it holds U+FFFF, which the "
                "passes keep for themselves");
        else
            markHanzi_ = CompileOrRefuse(rows, "hanzi table DistinctWord", problems_, keyChars);
    }
    Rows rows;
    std::vector<std::u16string> compiled;
    if (BuildRows(d.MuchWord, d.MuchWordLastIndex, d.MuchWordPY, "MuchWordPY", u"", rows, compiled,
                  problems_))
        wordsPY_ = CompileOrRefuse(rows, "word table MuchWordPY", problems_, keyChars);
    rows.clear();
    if (BuildRows(d.MuchWord, d.MuchWordLastIndex, d.MuchWordPYSD, "MuchWordPYSD", u"", rows,
                  compiled, problems_))
        wordsPYSD_ =
            CompileOrRefuse(rows, "word table MuchWordPYSD", problems_, keyChars, &wordsPY_);
    rows.clear();
    if (BuildRows(d.DistinctWord, d.DistinctWordLastIndex, d.OnlyWordPY, "OnlyWordPY", kSpacedMark,
                  rows, compiled, problems_)) {
        addExtension(rows, false);
        charsPY_ =
            CompileOrRefuse(rows, "character table OnlyWordPY", problems_, keyChars, &markHanzi_);
    }
    rows.clear();
    if (BuildRows(d.DistinctWord, d.DistinctWordLastIndex, d.OnlyWordPYSD, "OnlyWordPYSD",
                  kSpacedMark, rows, compiled, problems_)) {
        addExtension(rows, true);
        charsPYSD_ =
            CompileOrRefuse(rows, "character table OnlyWordPYSD", problems_, keyChars, &markHanzi_);
    }
    oneScan_[0] = wordsPY_.CanRunThen(charsPY_);
    oneScan_[1] = wordsPYSD_.CanRunThen(charsPYSD_);
    keyChars_ = TableArray<std::uint64_t>(std::move(keyChars));
    FindMarkedChars();
}

void MarkingPasses::FindMarkedChars() {
    markedFromSource_ = false;
    itemClasses_ = {};
    // The marking pass's rows are (c, c + kSyllableMark) for each hanzi c.
    const std::int32_t* rows = markHanzi_.SingleUnitRows();
    if (!rows) return;
    // The blocks of marked pairs, found by their leads; at most 255 of them fit the classes.
    const TableArray<std::int32_t>& pairRows = markHanzi_.PairRows();
    const std::size_t blocks = pairRows.size() / 1024;
    if (blocks > 255) return;
    std::vector<std::uint8_t> classes(0x10000 + 0x400 + blocks * 1024);
    for (std::size_t c = 0; c < 0x10000; ++c) classes[c] = rows[c] >= 0 ? kMarked : 0;
    if (classes[kSyllableMark] != 0) return;  // an image may hold what no table can
    for (std::size_t lead = 0xD800; lead < 0xDC00; ++lead)
        if (rows[lead] < -1)
            classes[0x10000 + (lead & 0x3FF)] = static_cast<std::uint8_t>(-1 - rows[lead]);
    for (std::size_t i = 0; i < pairRows.size(); ++i)
        classes[0x10400 + i] = pairRows[i] >= 0 ? kMarked : 0;
    if (blocks > 0) std::fill(classes.begin() + 0xDC00, classes.begin() + 0xE000, kPairTrail);
    classes[kSyllableMark] = kSourceMark;
    for (const char16_t c : {u'一', u'不'})
        if (classes[c] != 0) classes[c] = kYiBu;
    itemClasses_ = TableArray<std::uint8_t>(std::move(classes));
    markedFromSource_ = true;
}

TextBuffer MarkingPasses::ConvertWordsThenChars(std::u16string_view workText, bool toned,
                                                const YieldFn& yield) const {
    YieldPoint yieldPoint(yield);
    TextStore out;
    ConvertWordsThenChars(workText, toned, out, yieldPoint);
    return TextBuffer(std::u16string(out.view()));
}

void MarkingPasses::ConvertWordsThenChars(std::u16string_view workText, bool toned, TextStore& out,
                                          YieldPoint& yield, UserYiBu* userYiBu) const {
    if (userYiBu) userYiBu->charRows = userCharYiBu_;
    // With one-hanzi rows for 一 or 不, the 一 and 不 that table words read are listed too: the
    // others are the user's.
    const bool listTableWords = userYiBu && userCharYiBu_ != 0;
    auto note = [&](std::size_t pos, std::size_t length, bool users) {
        for (std::size_t i = pos; i < pos + length; ++i)
            if (workText[i] == u'一' || workText[i] == u'不')
                (users ? userYiBu->inUserWords : userYiBu->inTableWords)
                    .push_back(static_cast<std::uint32_t>(i));
    };
    if (!userWords_) {
        ConvertTableWords(workText, toned, out, yield, 0, listTableWords ? userYiBu : nullptr);
        return;
    }
    const ReplacementPass& user = UserWordPass(toned);
    if (WordPass(toned).HasLongerKeys()) {
        // One scan with the user's words as rows before the table's words.
        const ReplacementPass::TakenFn onTaken = note;
        const ReplacementPass::TakenFn* report = userYiBu ? &onTaken : nullptr;
        if (oneScan_[toned]) {
            WordPass(toned).RunWithFrontInto(workText, user, &CharPass(toned), out, yield, report,
                                             listTableWords, u"一不");
        } else {
            TextStore words;
            WordPass(toned).RunWithFrontInto(workText, user, nullptr, words, yield, report,
                                             listTableWords, u"一不");
            CharPass(toned).RunInto(words.view(), out, yield);
        }
        return;
    }
    // The user's words take their stretches first; their readings hold no character of any
    // key, so no table word can reach across them and the stretches between convert on their
    // own as they would in the whole text.
    std::size_t done = 0;
    user.ForEachTaken(workText, [&](std::size_t pos, std::size_t length, std::int32_t row) {
        if (pos > done)
            ConvertTableWords(workText.substr(done, pos - done), toned, out, yield, done,
                              listTableWords ? userYiBu : nullptr);
        out.append(user.Replacement(row));
        if (userYiBu) note(pos, length, true);
        done = pos + length;
    });
    if (done < workText.size())
        ConvertTableWords(workText.substr(done), toned, out, yield, done,
                          listTableWords ? userYiBu : nullptr);
}

void MarkingPasses::ConvertTableWords(std::u16string_view text, bool toned, TextStore& out,
                                      YieldPoint& yield, std::size_t offset,
                                      UserYiBu* tableWords) const {
    if (oneScan_[toned]) {
        WordPass(toned).RunThenInto(text, CharPass(toned), out, yield);
    } else {
        TextStore words;
        WordPass(toned).RunInto(text, words, yield);
        CharPass(toned).RunInto(words.view(), out, yield);
    }
    if (!tableWords) return;
    if (text.find_first_of(u"一不") == std::u16string_view::npos) return;
    WordPass(toned).ForEachTaken(text, [&](std::size_t pos, std::size_t length, std::int32_t) {
        for (std::size_t i = pos; i < pos + length; ++i)
            if (text[i] == u'一' || text[i] == u'不')
                tableWords->inTableWords.push_back(static_cast<std::uint32_t>(offset + i));
    });
}

namespace {

// Appends a syllable as the tables write it: capital first, and without its tone mark for the
// toneless passes. Syllables are lower case letters of the Basic Multilingual Plane.
void AppendTableSpelling(std::u16string& out, std::u16string_view syllable, bool plain) {
    const std::size_t at = out.size();
    out.append(syllable);
    if (plain)
        for (std::size_t i = at; i < out.size(); ++i)
            if (out[i] >= 0x80) out[i] = WithoutToneMark(out[i]);
    const char16_t c = out[at];
    out[at] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A')
                                     : static_cast<char16_t>(u_toupper(c));
}

}  // namespace

MarkingPasses MarkingPasses::WithUserRows(const std::vector<UserRow>& rows) const {
    MarkingPasses passes = *this;
    // The last row of each key counts, in the place of its last occurrence: going through the
    // rows from the last, a row is kept unless a later one with its key was. The keys seen are
    // found in an open-addressing set of row numbers, by a hash of the key.
    auto hashOf = [](std::u16string_view key) {
        std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
        for (const char16_t c : key) h = (h ^ c) * 0x100000001b3u;
        return h;
    };
    std::size_t slots = 16;
    while (slots < rows.size() * 2) slots *= 2;
    constexpr std::uint32_t kFreeSlot = UINT32_MAX;
    std::vector<std::uint32_t> seen(slots, kFreeSlot);
    std::vector<char> keep(rows.size(), 0);
    for (std::size_t i = rows.size(); i-- > 0;) {
        const UserRow& row = rows[i];
        std::size_t slot = hashOf(row.key) & (slots - 1);
        while (seen[slot] != kFreeSlot && rows[seen[slot]].key != row.key)
            slot = (slot + 1) & (slots - 1);
        if (seen[slot] != kFreeSlot) continue;  // a later row has the key
        seen[slot] = static_cast<std::uint32_t>(i);
        keep[i] =
            !row.key.empty() && row.syllables.size() == row.key.size() &&
            std::all_of(row.key.begin(), row.key.end(), [&](char16_t c) { return ReadsChar(c); });
    }
    // Longer words first, then in file order: the kept rows bucketed by length.
    std::vector<std::vector<std::uint32_t>> byLength;
    std::size_t keptCount = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!keep[i]) continue;
        const std::size_t length = rows[i].key.size();
        if (byLength.size() <= length) byLength.resize(length + 1);
        byLength[length].push_back(static_cast<std::uint32_t>(i));
        ++keptCount;
    }
    std::vector<std::uint32_t> kept;
    kept.reserve(keptCount);
    for (std::size_t length = byLength.size(); length-- > 0;)
        kept.insert(kept.end(), byLength[length].begin(), byLength[length].end());

    // The readings back to back in two buffers (toneless, toned), viewed by the rows once full.
    std::u16string plainText, tonedText;
    std::vector<std::pair<std::size_t, std::size_t>> plainAt, tonedAt;  // begin, end
    std::vector<std::pair<char16_t, std::u16string>> charsPY, charsPYSD;
    std::vector<const UserRow*> words;
    std::size_t spelled = 0;
    for (const std::uint32_t index : kept)
        for (const std::u16string& syllable : rows[index].syllables)
            spelled += syllable.size() + kSpacedMark.size();
    plainText.reserve(spelled);
    tonedText.reserve(spelled);
    words.reserve(kept.size());
    plainAt.reserve(kept.size());
    tonedAt.reserve(kept.size());
    for (const std::uint32_t index : kept) {
        const UserRow* row = &rows[index];
        const bool word = row->key.size() > 1;
        const std::size_t plainBegin = plainText.size(), tonedBegin = tonedText.size();
        for (const std::u16string& syllable : row->syllables) {
            AppendTableSpelling(plainText, syllable, true);
            AppendTableSpelling(tonedText, syllable, false);
            if (word) {
                plainText += kSpacedMark;
                tonedText += kSpacedMark;
            }
        }
        if (word) {
            words.push_back(row);
            plainAt.emplace_back(plainBegin, plainText.size());
            tonedAt.emplace_back(tonedBegin, tonedText.size());
        } else {
            const char16_t c = row->key[0];
            charsPY.emplace_back(c, plainText.substr(plainBegin).append(kSpacedMark));
            charsPYSD.emplace_back(c, tonedText.substr(tonedBegin).append(kSpacedMark));
            plainText.resize(plainBegin);
            tonedText.resize(tonedBegin);
            if (c == u'一') passes.userCharYiBu_ |= 1;
            if (c == u'不') passes.userCharYiBu_ |= 2;
        }
    }
    if (!words.empty()) {
        std::vector<ReplacementPass::Row> py, pysd;
        py.reserve(words.size());
        pysd.reserve(words.size());
        const std::u16string_view plain(plainText), toned(tonedText);
        for (std::size_t i = 0; i < words.size(); ++i) {
            py.push_back({words[i]->key,
                          plain.substr(plainAt[i].first, plainAt[i].second - plainAt[i].first)});
            pysd.push_back({words[i]->key,
                            toned.substr(tonedAt[i].first, tonedAt[i].second - tonedAt[i].first)});
        }
        std::string error;
        auto plainPass = ReplacementPass::Compile(py, error);
        auto tonedPass =
            plainPass ? ReplacementPass::Compile(pysd, error, &*plainPass) : std::nullopt;
        if (plainPass && tonedPass) {  // pinyin readings never hold a hanzi of a key
            passes.userWordsPY_ = std::move(*plainPass);
            passes.userWordsPYSD_ = std::move(*tonedPass);
            passes.userWords_ = true;
        }
    }
    if (!charsPY.empty()) {
        passes.charsPY_ = charsPY_.WithSingleUnitReadings(charsPY);
        passes.charsPYSD_ = charsPYSD_.WithSingleUnitReadings(charsPYSD);
        passes.oneScan_[0] = passes.wordsPY_.CanRunThen(passes.charsPY_);
        passes.oneScan_[1] = passes.wordsPYSD_.CanRunThen(passes.charsPYSD_);
        passes.userChars_ = true;
    }
    return passes;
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
