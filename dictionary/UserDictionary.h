#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// A user dictionary: the user's own readings, a UTF-8 text of one row a line,
//
//   一行人 yī xíng rén      # a comment
//   还书   huan2 shu1
//
// a key of 1..kMaxUserKeyHanzi hanzi, whitespace, then one syllable per hanzi with tone marks or
// tone numbers (1..4, 5 or none for the neutral tone; v or u: for ü). "#" starts a comment; blank
// lines are allowed. Rows of two or more hanzi are read before every word of the shipped tables,
// a one-hanzi row replaces that hanzi's own reading only (engine/MarkingPasses.h).

inline constexpr std::size_t kMaxUserKeyHanzi = 32;

struct UserRow {
    std::u16string key;
    // Lower case with the tone mark on its vowel ("xíng", "lǜ", "de"), one per hanzi of the key.
    std::vector<std::u16string> syllables;
    std::size_t line = 0;  // 1-based
};

enum class UserRowFault {
    CountMismatch,     // the number of syllables differs from the number of hanzi
    InvalidSyllable,   // a syllable that is not Hanyu Pinyin
    UnknownCharacter,  // a key character that the tables do not read
    KeyTooLong,        // more than kMaxUserKeyHanzi hanzi
};

struct UserRowProblem {
    std::size_t line = 0;  // 1-based
    UserRowFault fault = UserRowFault::CountMismatch;
    std::u16string detail;                 // the syllable or character at fault
    std::size_t hanzi = 0, syllables = 0;  // for CountMismatch and KeyTooLong
};

struct ParsedUserDictionary {
    std::vector<UserRow> rows;  // in file order
    std::vector<UserRowProblem> problems;
};

// Whether the tables read a character (a key may hold only such characters).
using IsTableChar = std::function<bool(char32_t)>;

ParsedUserDictionary ParseUserDictionary(std::u16string_view text, const IsTableChar& isTableChar);

// A problem in English, without the file and line: "3 hanzi but 2 syllables".
std::string DescribeUserRowProblem(const UserRowProblem& problem);

// One syllable as the user may write it ("Xing2", "xíng", "lv4", "lu:4", "ma5", "ma") in the
// form rows keep (lower case, tone mark on its vowel); false when it is not a syllable.
bool NormalizeSyllable(std::u16string_view written, std::u16string& syllable);

// The syllable without its tone mark ("lǜ" -> "lü"); a letter without its tone mark.
std::u16string WithoutToneMark(std::u16string_view syllable);
char16_t WithoutToneMark(char16_t letter);

// Edits of a dictionary's text that keep everything else of it as it was (comments, order, lines
// that are not rows): SetUserRow replaces the last good row with that key (earlier good rows
// with the key go) or, when there is none, appends the row; RemoveUserRow removes every good row
// with the key. Lines end as the text's first line does (LF when it has none).
std::u16string SetUserRow(std::u16string_view text, std::u16string_view key,
                          const std::vector<std::u16string>& syllables,
                          const IsTableChar& isTableChar);
std::u16string RemoveUserRow(std::u16string_view text, std::u16string_view key,
                             const IsTableChar& isTableChar);

// The row as a line of the file, without its line break: "一行人 yī xíng rén".
std::u16string FormatUserRow(std::u16string_view key, const std::vector<std::u16string>& syllables);

}  // namespace quillet
