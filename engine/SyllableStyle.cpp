#include "engine/SyllableStyle.h"

#include <array>

#include "engine/SyllableMark.h"

namespace quillet {

namespace {

constexpr std::u16string_view kSeparator = kSpacedMark;

// The marked vowels lie between U+00C0 and U+01DC: a table over that range, built once.
constexpr char16_t kFirstMarked = 0xC0, kLastMarked = 0x1DC;

struct MarkedVowel {
    char16_t marked, vowel;
    int tone;
};
constexpr MarkedVowel kMarkedVowels[] = {
    {u'ā', u'a', 1}, {u'á', u'a', 2}, {u'ǎ', u'a', 3}, {u'à', u'a', 4}, {u'ē', u'e', 1},
    {u'é', u'e', 2}, {u'ě', u'e', 3}, {u'è', u'e', 4}, {u'ī', u'i', 1}, {u'í', u'i', 2},
    {u'ǐ', u'i', 3}, {u'ì', u'i', 4}, {u'ō', u'o', 1}, {u'ó', u'o', 2}, {u'ǒ', u'o', 3},
    {u'ò', u'o', 4}, {u'ū', u'u', 1}, {u'ú', u'u', 2}, {u'ǔ', u'u', 3}, {u'ù', u'u', 4},
    {u'ǖ', u'ü', 1}, {u'ǘ', u'ü', 2}, {u'ǚ', u'ü', 3}, {u'ǜ', u'ü', 4}, {u'Ā', u'A', 1},
    {u'Á', u'A', 2}, {u'Ǎ', u'A', 3}, {u'À', u'A', 4}, {u'Ē', u'E', 1}, {u'É', u'E', 2},
    {u'Ě', u'E', 3}, {u'È', u'E', 4}, {u'Ī', u'I', 1}, {u'Í', u'I', 2}, {u'Ǐ', u'I', 3},
    {u'Ì', u'I', 4}, {u'Ō', u'O', 1}, {u'Ó', u'O', 2}, {u'Ǒ', u'O', 3}, {u'Ò', u'O', 4},
    {u'Ū', u'U', 1}, {u'Ú', u'U', 2}, {u'Ǔ', u'U', 3}, {u'Ù', u'U', 4}, {u'Ǖ', u'Ü', 1},
    {u'Ǘ', u'Ü', 2}, {u'Ǚ', u'Ü', 3}, {u'Ǜ', u'Ü', 4},
};

constexpr auto kMarkedTable = [] {
    std::array<VowelTone, kLastMarked - kFirstMarked + 1> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {static_cast<char16_t>(kFirstMarked + i), 0};
    for (const MarkedVowel& m : kMarkedVowels) table[m.marked - kFirstMarked] = {m.vowel, m.tone};
    return table;
}();

bool IsCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

// A letter the tables write after the first letter of a syllable: a–z, ü and the marked
// vowels in lower case.
bool IsLowerPinyin(char16_t c) {
    if (c >= u'a' && c <= u'z') return true;
    if (c == u'ü') return true;
    const VowelTone v = SplitToneMark(c);
    return v.tone != 0 && !(v.vowel >= u'A' && v.vowel <= u'Z') && v.vowel != u'Ü';
}

// Whether every character of s is a letter of pinyin in any case.
bool IsPinyin(std::u16string_view s) {
    for (const char16_t c : s)
        if (!IsCapital(c) && !IsLowerPinyin(c) && c != u'Ü' && SplitToneMark(c).tone == 0)
            return false;
    return true;
}

// The start of the syllable that ends at `end`, found by its letters, no earlier than `low`;
// `end` when there is none.
std::size_t SyllableStartByLetters(std::u16string_view t, std::size_t low, std::size_t end) {
    std::size_t j = end;
    while (j > low && IsLowerPinyin(t[j - 1])) --j;
    if (j > low && IsCapital(t[j - 1])) return j - 1;
    for (std::size_t k = end; k > j; --k)
        if (SplitToneMark(t[k - 1]).tone != 0) return k - 1;
    return end;
}

// Writes t with each syllable rewritten, the syllables found by their letters.
void RewriteByLetters(std::u16string_view t, const SyllableStyle& style, TextWriter& out) {
    std::size_t copied = 0;
    for (std::size_t e = t.find(kSeparator); e != std::u16string_view::npos;
         e = t.find(kSeparator, e + kSeparator.size())) {
        const std::size_t start = SyllableStartByLetters(t, copied, e);
        out.Put(t.substr(copied, start - copied));
        PutSyllable(t.substr(start, e - start), style, out);
        copied = e;
    }
    out.Put(t.substr(copied));
}

// Writes t with each syllable rewritten, the syllables found by pairing t with the source;
// false (with part of t written) when they do not pair up.
bool RewriteBySource(std::u16string_view source, std::u16string_view t, const std::uint8_t* classes,
                     const SyllableStyle& style, TextWriter& out) {
    std::size_t q = 0, copied = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        const std::size_t length =
            MarkingPasses::StartsMarked(classes, source.data(), i, source.size());
        if (length == 0) {
            // The source's own text, as it was.
            if (q >= t.size() || t[q] != c) return false;
            ++q;
            continue;
        }
        i += length - 1;
        const std::size_t e = t.find(kSeparator, q);
        if (e == std::u16string_view::npos) return false;
        const std::u16string_view syllable = t.substr(q, e - q);
        if (!IsPinyin(syllable)) return false;
        out.Put(t.substr(copied, q - copied));
        PutSyllable(syllable, style, out);
        copied = e;
        q = e + kSeparator.size();
    }
    if (q != t.size()) return false;
    out.Put(t.substr(copied));
    return true;
}

}  // namespace

SyllableStyle SyllableStyleOf(const ConversionOptions& options) {
    SyllableStyle style;
    if (options.ToneStyle == Tone::FirstLetter) {
        style.firstLetter = true;
        return style;
    }
    style.toneNumbers = options.ToneStyle == Tone::Number;
    style.neutralFive = style.toneNumbers && options.NeutralTone == NeutralDigit::Five;
    style.v = options.ToneStyle != Tone::Marked && options.UAs == ULetter::V;
    return style;
}

VowelTone SplitToneMark(char16_t c) {
    if (c < kFirstMarked || c > kLastMarked) return {c, 0};
    return kMarkedTable[c - kFirstMarked];
}

void PutSyllable(std::u16string_view syllable, const SyllableStyle& style, TextWriter& out) {
    if (style.firstLetter) {
        if (!syllable.empty()) out.Put(SplitToneMark(syllable.front()).vowel);
        return;
    }
    int tone = 0;
    for (char16_t c : syllable) {
        if (style.toneNumbers) {
            const VowelTone v = SplitToneMark(c);
            if (v.tone != 0) {
                tone = v.tone;
                c = v.vowel;
            }
        }
        if (style.v) {
            if (c == u'ü')
                c = u'v';
            else if (c == u'Ü')
                c = u'V';
        }
        out.Put(c);
    }
    if (!style.toneNumbers || syllable.empty()) return;
    if (tone != 0)
        out.Put(static_cast<char16_t>(u'0' + tone));
    else if (style.neutralFive)
        out.Put(u'5');
}

void RewriteSyllables(const MarkingPasses& passes, std::u16string_view source, TextStore& converted,
                      std::size_t from, const SyllableStyle& style, TextStore& scratch) {
    if (!style.Changes()) return;
    scratch.assign(converted.view().substr(from));
    const std::u16string_view t = scratch.view();
    TextWriter out(converted);
    out.Truncate(from);
    // Each syllable with its separator is at least four characters and grows by at most one.
    out.Reserve(t.size() + t.size() / 4 + 1);
    if (const std::uint8_t* classes = passes.MarkedChars()) {
        if (RewriteBySource(source, t, classes, style, out)) return;
        out.Truncate(from);
    }
    RewriteByLetters(t, style, out);
}

}  // namespace quillet
