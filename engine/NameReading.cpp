/*
 * Replaces, in text the passes have converted, the syllables of each surname at the start of a
 * name with the surname table's reading. The constructor indexes the surnames and the user rows'
 * keys. ReadSurnames walks the source and its converted text in step, using the marking pass's
 * classes, and collects the ranges to replace. It rewrites the converted text only when the whole
 * piece pairs up. UserRowReads lets a user row that starts on a surname hanzi keep its own
 * reading.
 */
#include "engine/NameReading.h"

#include <algorithm>

#include "engine/SyllableMark.h"
#include "engine/SyllableStyle.h"

namespace quillet {

namespace {

// A toned syllable in lower case ("shàn", "ōu") as the tables write it: "Shàn", "ōu"; "Shan",
// "Ou" without the mark.
void PutTableSpelling(std::u16string_view syllable, bool toned, TextWriter& out) {
    for (std::size_t i = 0; i < syllable.size(); ++i) {
        char16_t c = toned ? syllable[i] : SplitToneMark(syllable[i]).vowel;
        // Only an ASCII first letter is capitalised, so a toned initial vowel stays lower case:
        // "ōu" stays "ōu" when toned, but becomes "Ou" when toneless.
        if (i == 0 && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        out.Put(c);
    }
}

// A syllable the passes wrote for one hanzi, and the one it is replaced with.
struct Replacement {
    // `end` is where kSpacedMark begins, so copying resumes at the mark and keeps it after the new
    // syllable.
    std::size_t start, end;  // in the converted text, before the syllable's mark
    std::u16string_view syllable;
};

}  // namespace

NameReading::NameReading(const std::vector<SurnameRow>& surnames,
                         const std::vector<UserRow>& userRows) {
    // Of two rows for one surname, the later one counts.
    for (const SurnameRow& row : surnames) surnames_[row.surname] = row.syllables;
    for (const UserRow& row : userRows) {
        userKeys_.insert(row.key);
        // The longest key bounds the lengths UserRowReads has to try.
        longestUserKey_ = std::max(longestUserKey_, row.key.size());
    }
}

bool NameReading::IsSeparator(char16_t c) {
    switch (c) {
        case u'\n':
        case u'\r':
        case u' ':
        case u'\t':
        case u'\u3000':
        case u',':
        case u'，':
        case u'、':
            return true;
        default:
            return false;
    }
}

const std::vector<std::u16string>* NameReading::Surname(std::u16string_view text) const {
    const auto it = surnames_.find(std::u16string(text));
    return it == surnames_.end() ? nullptr : &it->second;
}

bool NameReading::UserRowReads(std::u16string_view source, std::size_t at,
                               std::size_t length) const {
    // A key may start anywhere in the range but may run past its end: for at = i and length = 2,
    // the keys starting at i and at i + 1 are both tried.
    for (std::size_t s = at; s < at + length; ++s)
        for (std::size_t n = 1; n <= longestUserKey_ && s + n <= source.size(); ++n)
            if (userKeys_.contains(std::u16string(source.substr(s, n)))) return true;
    return false;
}

void NameReading::ReadSurnames(const MarkingPasses& passes, std::u16string_view source,
                               TextStore& converted, std::size_t from, bool toned,
                               bool& atNameStart, TextStore& scratch) const {
    const std::uint8_t* classes = passes.MarkedChars();
    const bool startedName = atNameStart;
    // This is set before the early return, so the next piece learns whether it starts a name even
    // when nothing is replaced. An empty source leaves it as it was.
    if (!source.empty()) atNameStart = IsSeparator(source.back());
    if (!classes) return;
    // Walk the source and the converted text together: each marked hanzi is its syllable and
    // kSpacedMark, everything else the source's own text.
    const std::u16string_view t = converted.view().substr(from);
    std::vector<Replacement> replacements;
    const std::vector<std::u16string>* surname = nullptr;
    std::size_t next = 0;  // the surname's syllable for the next hanzi
    bool nameStart = startedName;
    std::size_t q = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        if ((classes[c] & MarkingPasses::kMarked) == 0) {
            // A unit that differs from the source means the piece does not pair up, so the text is
            // left unchanged.
            if (q >= t.size() || t[q] != c) return;
            ++q;
            nameStart = IsSeparator(c);
            surname = nullptr;
            continue;
        }
        const std::size_t e = t.find(kSpacedMark, q);
        if (e == std::u16string_view::npos) return;
        if (nameStart) {
            // A compound surname is tried before a single one, and keys holding an unmarked
            // character are skipped.
            for (std::size_t length = std::min<std::size_t>(2, source.size() - i); length > 0;
                 --length) {
                const std::u16string_view key = source.substr(i, length);
                if (!std::all_of(key.begin(), key.end(), [&](char16_t k) {
                        return (classes[k] & MarkingPasses::kMarked) != 0;
                    }))
                    continue;
                if (const auto* found = Surname(key)) {
                    // The break stops the single-hanzi surname from being tried when a user row
                    // reads the compound.
                    if (!UserRowReads(source, i, length)) surname = found;
                    break;
                }
            }
            next = 0;
            nameStart = false;
        }
        if (surname) {
            replacements.push_back({q, e, (*surname)[next]});
            // A surname of N syllables replaces the syllables of the next N marked hanzi. An
            // unmarked unit in between clears it.
            if (++next == surname->size()) surname = nullptr;
        }
        q = e + kSpacedMark.size();
    }
    // Converted text left over, or no replacement at all, leaves the piece as it is.
    if (q != t.size() || replacements.empty()) return;
    // The converted text is copied first because `t` views `converted`, which the writer truncates
    // and rewrites.
    scratch.assign(t);
    const std::u16string_view old = scratch.view();
    TextWriter out(converted);
    out.Truncate(from);
    out.Reserve(old.size() + 8 * replacements.size());
    std::size_t copied = 0;
    for (const Replacement& r : replacements) {
        out.Put(old.substr(copied, r.start - copied));
        PutTableSpelling(r.syllable, toned, out);
        copied = r.end;
    }
    out.Put(old.substr(copied));
}

}  // namespace quillet
