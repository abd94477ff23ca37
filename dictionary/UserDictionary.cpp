#include "dictionary/UserDictionary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/Utf8.h"

namespace quillet {

namespace {

constexpr std::u16string_view kSyllables[] = {
#include "dictionary/PinyinSyllables.inc"
};

// The letters of a syllable base packed five bits a letter (a..z as 1..26, ü as 27): the
// longest base has six letters, so a code fits 32 bits and the syllables are found by a
// binary search over their sorted codes.
std::uint32_t LetterCode(char16_t c) {
    return c == u'ü' ? 27u : static_cast<std::uint32_t>(c - u'a' + 1);
}

// Whether `size` letters packed into `code` spell a syllable: a lookup in an open-addressing set
// of the syllables' codes (every code is nonzero, so codes of different lengths never meet and
// 0 marks a free slot).
bool IsSyllableCode(std::uint32_t code, std::size_t size) {
    constexpr std::size_t kSlots = 2048;  // more than four times the syllables
    auto slotOf = [](std::uint32_t c) { return (c * 0x9E3779B1u) >> 21; };
    static const std::vector<std::uint32_t> set = [&] {
        std::vector<std::uint32_t> slots(kSlots, 0);
        for (const std::u16string_view s : kSyllables) {
            std::uint32_t c = 0;
            for (const char16_t letter : s) c = c << 5 | LetterCode(letter);
            std::size_t i = slotOf(c);
            while (slots[i] != 0 && slots[i] != c) i = (i + 1) % kSlots;
            slots[i] = c;
        }
        return slots;
    }();
    if (size == 0) return false;
    for (std::size_t i = slotOf(code);; i = (i + 1) % kSlots) {
        if (set[i] == code) return true;
        if (set[i] == 0) return false;
    }
}

// The vowels that carry a tone mark, and their four marked forms in lower and upper case.
struct MarkedVowel {
    char16_t vowel;
    std::u16string_view lower, upper;
};
constexpr std::array<MarkedVowel, 6> kMarkedVowels = {{
    {u'a', u"āáǎà", u"ĀÁǍÀ"},
    {u'e', u"ēéěè", u"ĒÉĚÈ"},
    {u'i', u"īíǐì", u"ĪÍǏÌ"},
    {u'o', u"ōóǒò", u"ŌÓǑÒ"},
    {u'u', u"ūúǔù", u"ŪÚǓÙ"},
    {u'ü', u"ǖǘǚǜ", u"ǕǗǙǛ"},
}};

// Every marked vowel lies in U+00C0..U+01DC; for each character there, its vowel's index in
// kMarkedVowels + 1 and its tone (index << 3 | tone), or 0.
constexpr char16_t kFirstMarked = 0xC0, kLastMarked = 0x1DC;
constexpr auto kMarkedVowelOf = [] {
    std::array<std::uint8_t, kLastMarked - kFirstMarked + 1> table{};
    for (std::size_t v = 0; v < kMarkedVowels.size(); ++v) {
        for (std::size_t t = 0; t < 4; ++t) {
            const auto entry = static_cast<std::uint8_t>((v + 1) << 3 | (t + 1));
            table[kMarkedVowels[v].lower[t] - kFirstMarked] = entry;
            table[kMarkedVowels[v].upper[t] - kFirstMarked] = entry;
        }
    }
    return table;
}();

// The vowel and tone (1..4) of a marked vowel in either case; false for any other character.
bool ReadMarkedVowel(char16_t c, char16_t& vowel, int& tone) {
    if (c < kFirstMarked || c > kLastMarked) return false;
    const std::uint8_t entry = kMarkedVowelOf[c - kFirstMarked];
    if (entry == 0) return false;
    vowel = kMarkedVowels[(entry >> 3) - 1].vowel;
    tone = entry & 7;
    return true;
}

char16_t Marked(char16_t vowel, int tone) {
    for (const MarkedVowel& v : kMarkedVowels)
        if (v.vowel == vowel) return v.lower[static_cast<std::size_t>(tone - 1)];
    return vowel;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\r'; }

// One line without its comment, cut into its key and its syllables.
struct LineFields {
    std::u16string_view key;
    std::vector<std::u16string_view> syllables;
};

void SplitLine(std::u16string_view line, LineFields& fields) {
    if (const std::size_t hash = line.find(u'#'); hash != std::u16string_view::npos)
        line = line.substr(0, hash);
    fields.syllables.clear();
    std::size_t i = 0;
    auto nextField = [&]() -> std::u16string_view {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        return line.substr(start, i - start);
    };
    fields.key = nextField();
    for (std::u16string_view f = nextField(); !f.empty(); f = nextField())
        fields.syllables.push_back(f);
}

// Reads one line: true with `row` set for a good row; false with `problem` set for a bad row,
// or with no problem for a line that holds no row (blank, or a comment).
bool ParseLine(std::u16string_view line, std::size_t number, const IsTableChar& isTableChar,
               UserRow& row, std::optional<UserRowProblem>& problem) {
    problem.reset();
    thread_local LineFields fields;
    SplitLine(line, fields);
    if (fields.key.empty()) return false;
    auto fail = [&](UserRowFault fault, std::size_t hanzi, std::u16string_view detail) {
        problem.emplace();
        problem->line = number;
        problem->fault = fault;
        problem->detail.assign(detail);
        problem->hanzi = hanzi;
        problem->syllables = fields.syllables.size();
        return false;
    };
    // The key's code points (a lone surrogate stands for itself), each one read by the tables.
    const std::u16string_view key = fields.key;
    std::size_t hanzi = 0;
    for (std::size_t i = 0; i < key.size(); ++i, ++hanzi) {
        char32_t c = key[i];
        std::size_t units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < key.size() && key[i + 1] >= 0xDC00 &&
            key[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (key[i + 1] - 0xDC00u);
            units = 2;
        }
        if (!isTableChar(c)) {
            const std::u16string_view detail = key.substr(i, units);
            while (++i < key.size()) hanzi += !(key[i] >= 0xDC00 && key[i] < 0xE000);
            return fail(UserRowFault::UnknownCharacter, hanzi + 1, detail);
        }
        i += units - 1;
    }
    if (hanzi > kMaxUserKeyHanzi) return fail(UserRowFault::KeyTooLong, hanzi, {});
    if (fields.syllables.size() != hanzi) return fail(UserRowFault::CountMismatch, hanzi, {});
    row.key.assign(key);
    row.syllables.resize(hanzi);
    row.line = number;
    for (std::size_t i = 0; i < hanzi; ++i)
        if (!NormalizeSyllable(fields.syllables[i], row.syllables[i]))
            return fail(UserRowFault::InvalidSyllable, hanzi, fields.syllables[i]);
    return true;
}

// Calls fn(lineStart, lineEnd, nextLineStart) for each line of the text.
template <typename Fn>
void ForEachLine(std::u16string_view text, Fn&& fn) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find(u'\n', start);
        const std::size_t next = lf == std::u16string_view::npos ? text.size() : lf + 1;
        std::size_t end = lf == std::u16string_view::npos ? text.size() : lf;
        if (end > start && text[end - 1] == u'\r') --end;
        fn(start, end, next);
        start = next;
    }
}

std::u16string_view WithoutBom(std::u16string_view text) {
    return !text.empty() && text[0] == u'\uFEFF' ? text.substr(1) : text;
}

std::u16string_view LineBreakOf(std::u16string_view text) {
    const std::size_t lf = text.find(u'\n');
    return lf != std::u16string_view::npos && lf > 0 && text[lf - 1] == u'\r' ? u"\r\n" : u"\n";
}

}  // namespace

bool NormalizeSyllable(std::u16string_view written, std::u16string& syllable) {
    // The longest syllable has six letters (zhuang, shuang).
    constexpr std::size_t kMaxLetters = 6;
    char16_t letters[kMaxLetters];
    std::size_t size = 0;
    std::uint32_t code = 0;  // LetterCode of each letter, as IsSyllableCode packs them
    int tone = 0;
    // Where the tone mark goes: on a or e, on the o of ou, else on the last vowel.
    std::size_t onAE = kMaxLetters, onOU = kMaxLetters, onLast = kMaxLetters;
    for (std::size_t i = 0; i < written.size(); ++i) {
        char16_t c = written[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        char16_t letter = c;
        if (c >= u'0' && c <= u'9') {
            if (i + 1 != written.size() || tone != 0 || c < u'1' || c > u'5') return false;
            tone = c - u'0';
            continue;
        } else if (c == u'v' || c == u'ü' || c == u'Ü') {
            letter = u'ü';
        } else if (c == u'u' && i + 1 < written.size() && written[i + 1] == u':') {
            letter = u'ü';
            ++i;
        } else if (c < u'a' || c > u'z') {
            int marked = 0;
            if (!ReadMarkedVowel(c, letter, marked) || tone != 0) return false;
            tone = marked;
        }
        if (size == kMaxLetters) return false;
        if ((letter == u'a' || letter == u'e') && onAE == kMaxLetters) onAE = size;
        if (letter == u'u' && size > 0 && letters[size - 1] == u'o' && onOU == kMaxLetters)
            onOU = size - 1;
        if (letter == u'i' || letter == u'o' || letter == u'u' || letter == u'ü') onLast = size;
        letters[size++] = letter;
        code = code << 5 | LetterCode(letter);
    }
    if (!IsSyllableCode(code, size)) return false;
    syllable.assign(letters, size);
    if (tone == 0 || tone == 5) return true;
    const std::size_t at = onAE < kMaxLetters ? onAE : onOU < kMaxLetters ? onOU : onLast;
    if (at == kMaxLetters) return false;  // no vowel to carry the tone (m)
    syllable[at] = Marked(syllable[at], tone);
    return true;
}

char16_t WithoutToneMark(char16_t letter) {
    char16_t vowel = 0;
    int tone = 0;
    return ReadMarkedVowel(letter, vowel, tone) ? vowel : letter;
}

std::u16string WithoutToneMark(std::u16string_view syllable) {
    std::u16string out(syllable);
    for (char16_t& c : out) c = WithoutToneMark(c);
    return out;
}

ParsedUserDictionary ParseUserDictionary(std::u16string_view text, const IsTableChar& isTableChar) {
    ParsedUserDictionary parsed;
    std::size_t number = 0;
    UserRow row;
    std::optional<UserRowProblem> problem;
    const std::u16string_view body = WithoutBom(text);
    parsed.rows.reserve(static_cast<std::size_t>(std::count(body.begin(), body.end(), u'\n')) + 1);
    ForEachLine(body, [&](std::size_t start, std::size_t end, std::size_t) {
        ++number;
        if (ParseLine(body.substr(start, end - start), number, isTableChar, row, problem))
            parsed.rows.push_back(std::move(row));
        else if (problem)
            parsed.problems.push_back(*problem);
    });
    return parsed;
}

namespace {

std::string Quoted(std::u16string_view text) {
    std::string out(1, '"');
    out.append(EncodeUtf8WithReplacement(text));
    out.push_back('"');
    return out;
}

}  // namespace

std::string DescribeUserRowProblem(const UserRowProblem& p) {
    switch (p.fault) {
        case UserRowFault::CountMismatch:
            return std::to_string(p.hanzi) + " hanzi but " + std::to_string(p.syllables) +
                   (p.syllables == 1 ? " syllable" : " syllables");
        case UserRowFault::InvalidSyllable:
            return Quoted(p.detail).append(" is not a pinyin syllable");
        case UserRowFault::UnknownCharacter:
            return Quoted(p.detail).append(" is not a character the dictionary reads");
        case UserRowFault::KeyTooLong:
            return "the word has " + std::to_string(p.hanzi) + " hanzi, more than " +
                   std::to_string(kMaxUserKeyHanzi);
    }
    return "bad row";
}

std::u16string FormatUserRow(std::u16string_view key,
                             const std::vector<std::u16string>& syllables) {
    std::u16string line(key);
    for (const std::u16string& s : syllables) {
        line.push_back(u' ');
        line += s;
    }
    return line;
}

std::u16string SetUserRow(std::u16string_view text, std::u16string_view key,
                          const std::vector<std::u16string>& syllables,
                          const IsTableChar& isTableChar) {
    // Lines of good rows with the key: the last one takes the new row, the others go.
    std::vector<std::size_t> starts;
    std::size_t lastStart = 0;
    UserRow row;
    std::optional<UserRowProblem> problem;
    ForEachLine(text, [&](std::size_t start, std::size_t end, std::size_t) {
        const std::u16string_view line = text.substr(start, end - start);
        if (ParseLine(start == 0 ? WithoutBom(line) : line, 0, isTableChar, row, problem) &&
            row.key == key) {
            starts.push_back(start);
            lastStart = start;
        }
    });
    const std::u16string newLine = FormatUserRow(key, syllables);
    if (starts.empty()) {
        std::u16string out(text);
        if (!out.empty() && out.back() != u'\n') out += LineBreakOf(text);
        out += newLine;
        out += LineBreakOf(text);
        return out;
    }
    std::u16string out;
    std::size_t copied = 0;
    ForEachLine(text, [&](std::size_t start, std::size_t end, std::size_t next) {
        if (start == lastStart) {
            out.append(text.substr(copied, start - copied));
            if (start == 0 && !text.empty() && text[0] == u'\uFEFF') out.push_back(u'\uFEFF');
            out += newLine;
            copied = end;
        } else if (std::find(starts.begin(), starts.end(), start) != starts.end()) {
            out.append(text.substr(copied, start - copied));
            copied = next;
        }
    });
    out.append(text.substr(copied));
    return out;
}

std::u16string RemoveUserRow(std::u16string_view text, std::u16string_view key,
                             const IsTableChar& isTableChar) {
    std::u16string out;
    std::size_t copied = 0;
    UserRow row;
    std::optional<UserRowProblem> problem;
    ForEachLine(text, [&](std::size_t start, std::size_t end, std::size_t next) {
        const std::u16string_view line = text.substr(start, end - start);
        if (ParseLine(start == 0 ? WithoutBom(line) : line, 0, isTableChar, row, problem) &&
            row.key == key) {
            out.append(text.substr(copied, start - copied));
            if (start == 0 && !text.empty() && text[0] == u'\uFEFF') out.push_back(u'\uFEFF');
            copied = next;
        }
    });
    out.append(text.substr(copied));
    return out;
}

}  // namespace quillet
