#include "dictionary/UserDictionary.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "text/Utf8.h"

namespace quillet {

namespace {

constexpr std::u16string_view kSyllables[] = {
#include "dictionary/PinyinSyllables.inc"
};

bool IsSyllable(std::u16string_view base) {
    static const std::unordered_set<std::u16string_view> set(std::begin(kSyllables),
                                                             std::end(kSyllables));
    return set.contains(base);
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

// The vowel and tone (1..4) of a marked vowel in either case; false for any other character.
bool ReadMarkedVowel(char16_t c, char16_t& vowel, int& tone) {
    if (c < 0xC0 || c > 0x1DC) return false;  // every marked vowel lies in U+00C0..U+01DC
    for (const MarkedVowel& v : kMarkedVowels) {
        for (std::size_t t = 0; t < 4; ++t) {
            if (c == v.lower[t] || c == v.upper[t]) {
                vowel = v.vowel;
                tone = static_cast<int>(t) + 1;
                return true;
            }
        }
    }
    return false;
}

char16_t Marked(char16_t vowel, int tone) {
    for (const MarkedVowel& v : kMarkedVowels)
        if (v.vowel == vowel) return v.lower[static_cast<std::size_t>(tone - 1)];
    return vowel;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\r'; }

// The code points of a key; a lone surrogate stands for itself.
void CodePoints(std::u16string_view text, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
}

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
    UserRowProblem p;
    p.line = number;
    thread_local std::vector<char32_t> hanzi;
    CodePoints(fields.key, hanzi);
    p.hanzi = hanzi.size();
    p.syllables = fields.syllables.size();
    for (const char32_t c : hanzi) {
        if (!isTableChar(c)) {
            p.fault = UserRowFault::UnknownCharacter;
            p.detail = c < 0x10000 ? std::u16string(1, static_cast<char16_t>(c))
                                   : std::u16string(fields.key);
            if (c >= 0x10000) {
                const char16_t pair[] = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                         static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
                p.detail.assign(pair, 2);
            }
            problem = p;
            return false;
        }
    }
    if (hanzi.size() > kMaxUserKeyHanzi) {
        p.fault = UserRowFault::KeyTooLong;
        problem = p;
        return false;
    }
    if (fields.syllables.size() != hanzi.size()) {
        p.fault = UserRowFault::CountMismatch;
        problem = p;
        return false;
    }
    row.key.assign(fields.key);
    row.syllables.resize(fields.syllables.size());
    row.line = number;
    for (std::size_t i = 0; i < fields.syllables.size(); ++i) {
        if (!NormalizeSyllable(fields.syllables[i], row.syllables[i])) {
            p.fault = UserRowFault::InvalidSyllable;
            p.detail.assign(fields.syllables[i]);
            problem = p;
            return false;
        }
    }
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
    struct Letters {
        char16_t at[8];
        std::size_t size = 0;
        bool push_back(char16_t c) { return size < std::size(at) ? (at[size++] = c, true) : false; }
    } base;
    int tone = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        char16_t c = written[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        char16_t vowel = 0;
        int marked = 0;
        if (c >= u'0' && c <= u'9') {
            if (i + 1 != written.size() || tone != 0 || c < u'1' || c > u'5') return false;
            tone = c - u'0';
        } else if (c == u'v' || c == u'ü' || c == u'Ü') {
            if (!base.push_back(u'ü')) return false;
        } else if (c == u'u' && i + 1 < written.size() && written[i + 1] == u':') {
            if (!base.push_back(u'ü')) return false;
            ++i;
        } else if (ReadMarkedVowel(c, vowel, marked)) {
            if (tone != 0) return false;
            tone = marked;
            if (!base.push_back(vowel)) return false;
        } else if (c >= u'a' && c <= u'z') {
            if (!base.push_back(c)) return false;
        } else {
            return false;
        }
    }
    const std::u16string_view letters(base.at, base.size);
    if (!IsSyllable(letters)) return false;
    syllable.assign(letters);
    if (tone == 0 || tone == 5) return true;
    // The mark goes on a or e, on the o of ou, else on the last vowel.
    std::size_t at = letters.find_first_of(u"ae");
    if (at == std::u16string::npos) at = letters.find(u"ou");
    if (at == std::u16string::npos) at = letters.find_last_of(u"iouü");
    if (at == std::u16string::npos) return false;  // no vowel to carry the tone (m)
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
