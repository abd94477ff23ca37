#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dictionary/SurnameTable.h"
#include "dictionary/UserDictionary.h"
#include "engine/MarkingPasses.h"
#include "engine/TextWriter.h"

namespace quillet {

// Reading a text as a list of personal names: each line holds one name or several, separated
// by spaces, commas (, and ，) or 、, and a surname at the start of a name is read as the
// surname table says (单 Shàn, 曾 Zēng, 尉迟 Yù Chí), the longer of a compound and a single
// surname first; the rest of the name, the given name, keeps what the passes read. A surname
// hanzi anywhere else in a name is left alone (张曾 Zhāng Céng), and so is a surname that a
// user dictionary row reads: a row whose key starts on one of the surname's hanzi wins.
class NameReading {
  public:
    // `userRows`: the rows of the user dictionaries the passes were given (WithUserRows).
    explicit NameReading(const std::vector<SurnameRow>& surnames,
                         const std::vector<UserRow>& userRows = {});

    // The step on one piece of the source that the passes converted: `converted` from `from` on
    // is the passes' result for `source`; the syllables of each surname at a name start are
    // replaced, written as the tables write theirs (capital first unless the first letter
    // carries the tone mark; without the mark when `toned` is false). `atNameStart` says whether
    // the piece starts a name, and comes out saying whether the next piece does. Nothing changes
    // when the piece does not pair up with its converted text (MarkedChars).
    void ReadSurnames(const MarkingPasses& passes, std::u16string_view source, TextStore& converted,
                      std::size_t from, bool toned, bool& atNameStart, TextStore& scratch) const;

    // Whether c ends a name: a line break, a space (U+0020, TAB, U+3000), a comma or 、.
    static bool IsSeparator(char16_t c);

    // The surname's syllables, toned and in lower case, or null for a text that is no surname.
    const std::vector<std::u16string>* Surname(std::u16string_view text) const;

  private:
    // Whether a user row's key starts on one of source[at .. at + length).
    bool UserRowReads(std::u16string_view source, std::size_t at, std::size_t length) const;

    std::unordered_map<std::u16string, std::vector<std::u16string>> surnames_;
    std::unordered_set<std::u16string> userKeys_;
    std::size_t longestUserKey_ = 0;
};

}  // namespace quillet
