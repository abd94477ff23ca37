/*
 * Checks a loaded PinyinDictionary and names each fault it finds. Letters are classified by a
 * compile-time table, and syllables are judged against the inventory in PinyinSyllables.inc.
 * CheckPair decides whether a toned / toneless pair is right and, if not, why. Every row first
 * goes through SpellingTable, a map built once from the inventory that holds exactly the pairs
 * CheckPair accepts; only rows that fail it are walked again for a message. Report groups the
 * messages per table and caps how many rows are quoted.
 */
#include "dictionary/TableChecks.h"

#include <unicode/utf16.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "text/Utf8.h"

namespace quillet {

namespace {

constexpr char16_t kFirstHanzi = 0x4E00;
constexpr char16_t kLastHanzi = 0x9FA5;
// 20,902 code points; CheckCharacterKeys keeps one rowOf slot for each.
constexpr std::size_t kBlockSize = kLastHanzi - kFirstHanzi + 1;
constexpr std::u16string_view kMarker = u" @$";
constexpr std::size_t kMaxSyllable = 6;  // zhuang, chuang, shuang

constexpr bool IsHanzi(char16_t c) { return c >= kFirstHanzi && c <= kLastHanzi; }

// ---- Letters -------------------------------------------------------------------------------

// Every letter a syllable may hold is below U+0200. `plain` numbers the letter without its
// mark: a..z 1..26, ü 27; 0 for anything else.
enum LetterKind : std::uint8_t { kNoLetter, kLower, kCapital, kMarked };
struct Letter {
    std::uint8_t plain = 0;
    LetterKind kind = kNoLetter;
};
constexpr std::uint8_t kU = 27;  // ü
constexpr char16_t kLetterLimit = 0x200;

// Built at compile time. Capitals share the number of their lower-case letter, and each marked
// vowel the number of its plain vowel, so comparing `plain` ignores case and tone: A, a, ā and à
// all have plain 1.
constexpr std::array<Letter, kLetterLimit> kLetters = [] {
    std::array<Letter, kLetterLimit> t{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        t[c] = {static_cast<std::uint8_t>(c - u'a' + 1), kLower};
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        t[c] = {static_cast<std::uint8_t>(c - u'A' + 1), kCapital};
    t[u'ü'] = {kU, kLower};
    // The marked vowels of the code page 936 pinyin row (ǖ excepted: the tables never use it).
    struct {
        std::u16string_view marked;
        std::uint8_t plain;
    } groups[] = {{u"āáǎà", 1},  {u"ēéěè", 5},  {u"īíǐì", 9},
                  {u"ōóǒò", 15}, {u"ūúǔù", 21}, {u"ǘǚǜ", kU}};
    for (const auto& g : groups)
        for (char16_t c : g.marked) t[c] = {g.plain, kMarked};
    return t;
}();

// The same marked vowels as one string, which SpellingTable walks to try every mark.
constexpr std::u16string_view kMarkedVowels = u"āáǎàēéěèīíǐìōóǒòūúǔùǘǚǜ";

// Characters at or above U+0200 fall back to a kNoLetter entry.
constexpr Letter LetterOf(char16_t c) { return c < kLetterLimit ? kLetters[c] : Letter{}; }

// ---- Syllable inventory --------------------------------------------------------------------

constexpr std::u16string_view kSyllables[] = {
#include "dictionary/PinyinSyllables.inc"
};

// A syllable of up to six letters as a base-28 number of its plain letters; 0 when it is no
// such spelling.
constexpr std::uint32_t Encode(std::u16string_view s) {
    if (s.empty() || s.size() > kMaxSyllable) return 0;
    std::uint32_t code = 0;
    for (char16_t c : s) {
        const Letter l = LetterOf(c);
        if (l.kind != kLower) return 0;
        // For example, "ba" gives 2 × 28 + 1 = 57. Plain numbers run 1..27 and never 0, so
        // different spellings of up to six letters give different codes and 0 is free to mean
        // failure. 28^6 stays below 2^32.
        code = code * 28 + l.plain;
    }
    return code;
}

constexpr bool EverySyllableEncodes() {
    for (std::u16string_view s : kSyllables)
        if (Encode(s) == 0) return false;
    return true;
}
// Fails the build if any inventory spelling is empty, longer than six letters, or holds anything
// but lower-case unmarked letters.
static_assert(EverySyllableEncodes(),
              "PinyinSyllables.inc holds a spelling the checks cannot encode");

bool HasSyllable(std::uint32_t code) {
    // Built on the first call from the code of every inventory spelling; later calls only look up.
    static const std::unordered_set<std::uint32_t> codes = [] {
        std::unordered_set<std::uint32_t> set;
        set.reserve(std::size(kSyllables));
        for (std::u16string_view s : kSyllables) set.insert(Encode(s));
        return set;
    }();
    return codes.contains(code);
}

// Index of the vowel that carries the tone mark: a or e if present, the o of "ou", else the
// last vowel. `plain` holds letter numbers.
std::size_t ToneVowel(const std::uint8_t* plain, std::size_t n) {
    constexpr std::uint8_t a = 1, e = 5, i = 9, o = 15, u = 21;
    for (std::size_t k = 0; k < n; ++k)
        if (plain[k] == a || plain[k] == e) return k;  // a and e never meet in one syllable
    for (std::size_t k = 0; k + 1 < n; ++k)
        if (plain[k] == o && plain[k + 1] == u) return k;
    // For example, "liu" has no a, e or "ou", so searching from the end gives u at index 2; "gou"
    // gives the o at index 1.
    for (std::size_t k = n; k-- > 0;)
        if (plain[k] == i || plain[k] == o || plain[k] == u || plain[k] == kU) return k;
    return n;
}

// ---- One syllable: a toned / toneless pair -------------------------------------------------

enum class Fault {
    kNone,
    kEmpty,
    kNotLetter,  // `at` names the character
    kCase,       // capital or lower case in the wrong place
    kMismatch,   // toned without marks is not the toneless syllable
    kTwoMarks,
    kMarkPlace,
    kNotSyllable,  // spelled right but no Hanyu Pinyin syllable
};
enum class Side { kToneless, kToned };
struct PairFault {
    Fault fault = Fault::kNone;
    Side side = Side::kToneless;
    std::size_t at = 0;
};

// The checks run in a fixed order, so each pair gets only its first fault: the letters and case of
// the toneless side, then the toned side letter by letter against it, then length, mark count,
// inventory and mark place. Toned "Zhāng" with toneless "Zhang" passes: the plain letters match,
// there is one mark at index 2, and ToneVowel picks the a at index 2.
PairFault CheckPair(std::u16string_view toned, std::u16string_view toneless) {
    if (toneless.empty()) return {Fault::kEmpty, Side::kToneless};
    if (toned.empty()) return {Fault::kEmpty, Side::kToned};
    std::uint8_t plain[kMaxSyllable];
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < toneless.size(); ++i) {
        const Letter l = LetterOf(toneless[i]);
        if (l.kind == kNoLetter || l.kind == kMarked)
            return {Fault::kNotLetter, Side::kToneless, i};
        // The toneless side must be one capital followed by lower case, as in "Zhang".
        if ((i == 0) != (l.kind == kCapital)) return {Fault::kCase, Side::kToneless, i};
        // plain is only filled up to six letters; a longer syllable is refused as kNotSyllable
        // before plain is read.
        if (i < kMaxSyllable) plain[i] = l.plain;
        code = code * 28 + l.plain;
    }
    int marks = 0;
    std::size_t markAt = 0;
    for (std::size_t i = 0; i < toned.size(); ++i) {
        const Letter l = LetterOf(toned[i]);
        if (l.kind == kNoLetter) return {Fault::kNotLetter, Side::kToned, i};
        // A marked letter skips the case test, so a toned syllable may open with a lower-case
        // marked vowel, as in "ài" against "Ai".
        if (l.kind == kMarked) {
            ++marks;
            markAt = i;
        } else if ((i == 0) != (l.kind == kCapital)) {
            return {Fault::kCase, Side::kToned, i};
        }
        // Comparing plain numbers ignores case and marks, so only the letters must agree; the size
        // test catches a toned side that is longer.
        if (i >= toneless.size() || l.plain != LetterOf(toneless[i]).plain)
            return {Fault::kMismatch, Side::kToned, i};
    }
    // A shorter toned side gets through the loop, so the lengths are compared after it.
    if (toned.size() != toneless.size()) return {Fault::kMismatch, Side::kToned, toned.size()};
    if (marks > 1) return {Fault::kTwoMarks, Side::kToned};
    // The length test comes first, so ToneVowel below never reads plain past six letters.
    if (toneless.size() > kMaxSyllable || !HasSyllable(code))
        return {Fault::kNotSyllable, Side::kToneless};
    // A toned syllable with no mark at all is accepted.
    if (marks == 1 && markAt != ToneVowel(plain, toneless.size()))
        return {Fault::kMarkPlace, Side::kToned};
    return {};
}

// ---- The fast path ------------------------------------------------------------------------
//
// Every correct row goes through here; CheckPair only names the fault of a row that fails.
// A syllable of up to six letters packs into 42 bits, 7 per character, and the accepted
// spellings sit in a table built once from the inventory, keeping exactly the pairs CheckPair
// accepts: packed toned syllable -> packed toneless syllable.

constexpr std::array<std::uint8_t, kLetterLimit> kPackCodes = [] {
    // Each character kLetters knows gets a number from 1, in ascending code point order; 0 is left
    // for everything else. At 7 bits per code, six letters fit in 42 bits.
    std::array<std::uint8_t, kLetterLimit> t{};
    std::uint8_t next = 1;
    for (std::size_t c = 0; c < kLetterLimit; ++c)
        if (kLetters[c].kind != kNoLetter) t[c] = next++;
    return t;
}();
// ǜ has the highest code point of all the letters, so it gets the largest code handed out.
static_assert(kPackCodes[u'ǜ'] < 128, "a packed character takes 7 bits");

class SpellingTable {
  public:
    // For each inventory syllable, the capitalized toneless form is added paired with itself,
    // because a toned side may carry no mark. Then every variant with one marked vowel is added,
    // at each position holding that vowel; Add drops those CheckPair refuses. For a spelling like
    // "hao", the marks on a are kept and those on o are dropped. A mark at position 0 replaces the
    // capital, giving forms such as "āi".
    SpellingTable() {
        std::u16string toneless, toned;
        for (std::u16string_view syllable : kSyllables) {
            toneless.assign(syllable);
            toneless[0] = static_cast<char16_t>(toneless[0] - u'a' + u'A');  // never ü
            Add(toneless, toneless);
            // Every single mark on every letter; CheckPair keeps the one right vowel.
            for (std::size_t i = 0; i < syllable.size(); ++i) {
                for (char16_t c : kMarkedVowels) {
                    if (kLetters[c].plain != LetterOf(syllable[i]).plain) continue;
                    toned.assign(toneless);
                    toned[i] = c;
                    Add(toned, toneless);
                }
            }
        }
    }

    // Packs one syllable: true when every character is a pinyin letter and there are at most six.
    static bool Pack(const char16_t* text, std::size_t n, std::uint64_t& packed) {
        // The first character ends up in the highest bits. Every code is nonzero, so spellings of
        // different lengths never pack to the same number.
        if (n == 0 || n > kMaxSyllable) return false;
        std::uint64_t p = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t c = text[i];
            if (c >= kLetterLimit || kPackCodes[c] == 0) return false;
            p = p << 7 | kPackCodes[c];
        }
        packed = p;
        return true;
    }

    // A toned spelling is accepted only together with the one toneless spelling it was built from;
    // toned "Zhāng" with toneless "Zhong" fails even though both pack.
    bool Accepts(std::uint64_t toned, std::uint64_t toneless) const {
        const auto it = tonelessOf_.find(toned);
        return it != tonelessOf_.end() && it->second == toneless;
    }

  private:
    void Add(std::u16string_view toned, std::u16string_view toneless) {
        // Only pairs CheckPair accepts enter the map, which keeps the fast path and the message
        // path in agreement.
        if (CheckPair(toned, toneless).fault != Fault::kNone) return;
        std::uint64_t key = 0, value = 0;
        // Pack's result needs no test here: a pair CheckPair accepted consists of at most six
        // pinyin letters on each side.
        Pack(toned.data(), toned.size(), key);
        Pack(toneless.data(), toneless.size(), value);
        tonelessOf_[key] = value;
    }

    // Packed toned spelling -> packed toneless spelling; about 1,900 of them.
    std::unordered_map<std::uint64_t, std::uint64_t> tonelessOf_;
};

const SpellingTable& Spellings() {
    // Built on first use and shared by both reading checks.
    static const SpellingTable table;
    return table;
}

// One toned / toneless pair of equal length n.
bool PairOk(const SpellingTable& spellings, const char16_t* toned, const char16_t* toneless,
            std::size_t n) {
    // Both sides are packed with the same n, so the caller must have checked that they are equally
    // long.
    std::uint64_t t = 0, p = 0;
    return SpellingTable::Pack(toned, n, t) && SpellingTable::Pack(toneless, n, p) &&
           spellings.Accepts(t, p);
}

// ---- Messages ------------------------------------------------------------------------------

std::string Hex(char16_t c) {
    char buffer[8];
    // For example, 0x0D gives "U+000D".
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// UTF-8 for a message: control characters and unpaired surrogates as <U+000D>, long text cut
// with "…".
std::string Printable(std::u16string_view text) {
    constexpr std::size_t kLimit = 24;
    std::u16string shown;
    const std::size_t n = text.size() > kLimit ? kLimit : text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        // A valid surrogate pair is copied whole, even when its second unit lies past the 24-unit
        // cut.
        if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            shown += c;
            shown += text[++i];
        } else if (c < 0x20 || c == 0x7F || U16_IS_SURROGATE(c)) {
            shown += u'<';
            for (const char ascii : Hex(c)) shown += static_cast<char16_t>(ascii);
            shown += u'>';
        } else {
            shown += c;
        }
    }
    std::string out = EncodeUtf8WithReplacement(shown);
    if (n < text.size()) out += "…";
    return out;
}

std::string Quoted(std::u16string_view text) {
    std::string out(1, '"');
    out += Printable(text);
    out += '"';
    return out;
}

// The characters no key and no syllable may hold get a name of their own.
std::string CharName(char16_t c) {
    switch (c) {
        case u'\0':
            return "NUL";
        case u'\r':
            return "CR";
        case u'\n':
            return "LF";
        case u' ':
            return "a space";
        case u'@':
            return "\"@\"";
        case u'$':
            return "\"$\"";
        default:
            return Quoted(std::u16string_view(&c, 1)) + " (" + Hex(c) + ")";
    }
}

std::size_t FindSpecial(std::u16string_view text) {
    // The length 6 is given explicitly because the set starts with NUL, which would otherwise end
    // the view at once.
    return text.find_first_of(std::u16string_view(u"\0\r\n @$", 6));
}

std::string Describe(const PairFault& f, std::u16string_view toned, std::u16string_view toneless) {
    // `text` and `which` follow the side the fault was found on; kMismatch and kNotSyllable name
    // their sides themselves.
    const std::u16string_view text = f.side == Side::kToned ? toned : toneless;
    const std::string which = f.side == Side::kToned ? "toned syllable " : "toneless syllable ";
    switch (f.fault) {
        case Fault::kNone:
            return "";
        case Fault::kEmpty:
            return "the " + which + "is empty";
        case Fault::kNotLetter:
            // On the toneless side a marked vowel is refused as kNotLetter; it gets wording of its
            // own.
            if (LetterOf(text[f.at]).kind == kMarked)
                return which + Quoted(text) + " holds the marked vowel " + CharName(text[f.at]);
            return which + Quoted(text) + " holds " + CharName(text[f.at]) +
                   ", which is no pinyin letter";
        case Fault::kCase:
            return which + Quoted(text) +
                   (f.side == Side::kToned
                        ? " must start with a capital or a lower-case marked vowel and go on in "
                          "lower case"
                        : " must start with a capital and go on in lower case");
        case Fault::kMismatch:
            return "toned syllable " + Quoted(toned) + " without its marks is not the toneless " +
                   Quoted(toneless);
        case Fault::kTwoMarks:
            return which + Quoted(text) + " carries more than one tone mark";
        case Fault::kMarkPlace:
            return which + Quoted(text) + " has its tone mark on the wrong vowel";
        case Fault::kNotSyllable:
            return Quoted(toneless) + " is no Hanyu Pinyin syllable";
    }
    return "";
}

}  // namespace

std::string SyllablePairFault(std::u16string_view toned, std::u16string_view toneless) {
    // Returns the empty string when the pair is correct.
    return Describe(CheckPair(toned, toneless), toned, toneless);
}

namespace {

// Collects the messages; after kShown faulty rows of one table the rest are only counted.
class Report {
  public:
    static constexpr int kShown = 3;

    void Table(int table, const std::string& message) {
        out_.push_back(std::string("table ") + kTableNames[table] + " " + message);
    }
    void Row(int table, std::size_t row, std::u16string_view key, const std::string& message) {
        // Every faulty row is counted, but only the first kShown rows of a table get a message.
        // Five faulty MuchWord rows give three row messages and, from Finish, "has 2 more faulty
        // rows like these".
        if (++faultyRows_[table] > kShown) return;
        Table(table, "row " + std::to_string(row) + " (" + Printable(key) + "): " + message);
    }
    std::vector<std::string> Finish() {
        for (int t = 0; t < 6; ++t)
            if (faultyRows_[t] > kShown)
                Table(t, "has " + std::to_string(faultyRows_[t] - kShown) +
                             " more faulty rows like these");
        // The messages are moved out, leaving this Report without them.
        return std::move(out_);
    }

  private:
    std::vector<std::string> out_;
    long faultyRows_[6] = {};
};

// Same order as kTableNames and as the faultyRows_ slots.
enum TableIndex {
    kDistinctWord,
    kMuchWord,
    kMuchWordPY,
    kMuchWordPYSD,
    kOnlyWordPY,
    kOnlyWordPYSD
};

// ---- Keys ----------------------------------------------------------------------------------

std::string KeyFault(std::u16string_view key, std::size_t minLength, std::size_t maxLength) {
    // Called only for keys already found faulty, so when no earlier test fires, the fault must be
    // the length.
    if (key.empty()) return "the key is empty";
    if (const std::size_t at = FindSpecial(key); at != std::u16string_view::npos)
        return "the key holds " + CharName(key[at]);
    for (char16_t c : key)
        if (!IsHanzi(c))
            return "the key holds " + CharName(c) + ", which is no hanzi of U+4E00..U+9FA5";
    // With equal bounds, as for DistinctWord, the wording is "not one hanzi".
    if (minLength == maxLength) return "the key is not one hanzi";
    return "the key has " + std::to_string(key.size()) + " hanzi, not " +
           std::to_string(minLength) + ".." + std::to_string(maxLength);
}

void CheckCharacterKeys(const std::vector<std::u16string>& keys, Report& report) {
    if (keys.empty()) {
        report.Table(kDistinctWord, "is empty");
        return;
    }
    // Maps each hanzi's offset in the block to the first row holding it; -1 means not seen yet.
    std::vector<std::int32_t> rowOf(kBlockSize, -1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::u16string& key = keys[i];
        if (key.size() != 1 || !IsHanzi(key[0])) {
            report.Row(kDistinctWord, i, key, KeyFault(key, 1, 1));
            continue;
        }
        std::int32_t& first = rowOf[key[0] - kFirstHanzi];
        if (first >= 0) {
            // A repeat is reported with the row of its first occurrence, which stays the
            // reference.
            report.Row(kDistinctWord, i, key,
                       "the hanzi is row " + std::to_string(first) + " already");
        } else {
            first = static_cast<std::int32_t>(i);
        }
    }
    std::size_t missing = 0, firstMissing = 0;
    // Walking down from the top leaves firstMissing at the lowest missing hanzi, which the message
    // names.
    for (std::size_t k = kBlockSize; k-- > 0;) {
        if (rowOf[k] < 0) {
            ++missing;
            firstMissing = k;
        }
    }
    if (missing > 0) {
        const char16_t first = static_cast<char16_t>(kFirstHanzi + firstMissing);
        report.Table(kDistinctWord, "lacks " + std::to_string(missing) +
                                        " hanzi of U+4E00..U+9FA5, the first of them " +
                                        Printable(std::u16string_view(&first, 1)) + " (" +
                                        Hex(first) + ")");
    }
}

void CheckWordKeys(const std::vector<std::u16string>& keys, Report& report) {
    if (keys.empty()) {
        report.Table(kMuchWord, "is empty");
        return;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::u16string& key = keys[i];
        // A word key needs 2 to 32 hanzi, all from the block.
        bool ok = key.size() >= 2 && key.size() <= 32;
        for (char16_t c : key) ok = ok && IsHanzi(c);
        if (!ok) report.Row(kMuchWord, i, key, KeyFault(key, 2, 32));
    }
}

// ---- Readings ------------------------------------------------------------------------------

// Rows of a reading table, leaving out one empty item after a final CR LF.
std::size_t ReadingRows(const std::vector<std::u16string>& readings) {
    // A table ending with CR LF splits into one final empty item: "a\r\nb\r\n" gives three items
    // but 2 rows.
    return !readings.empty() && readings.back().empty() ? readings.size() - 1 : readings.size();
}

bool CountsMatch(const std::vector<std::u16string>& keys, int keyTable,
                 const std::vector<std::u16string>& readings, int readingTable, Report& report) {
    const std::size_t rows = ReadingRows(readings);
    // Row counts are settled before any row is read, so rows are compared only when they are
    // aligned by index.
    if (rows == keys.size()) return true;
    report.Table(readingTable, "has " + std::to_string(rows) + " rows, but " +
                                   kTableNames[keyTable] + " has " + std::to_string(keys.size()));
    return false;
}

std::string MarkerFault(std::u16string_view reading, std::size_t hanzi) {
    // "Zhong @$Guo @$" for two hanzi ends with the marker and holds two of them, so it passes.
    if (reading.size() < kMarker.size() ||
        reading.substr(reading.size() - kMarker.size()) != kMarker)
        return "the reading does not end with the syllable marker \" @$\"";
    std::size_t markers = 0;
    // Each search resumes after the marker it found, so only non-overlapping markers are counted.
    for (std::size_t at = reading.find(kMarker); at != std::u16string_view::npos;
         at = reading.find(kMarker, at + kMarker.size()))
        ++markers;
    if (markers != hanzi)
        return "the reading has " + std::to_string(markers) +
               (markers == 1 ? " syllable marker" : " syllable markers") + " \" @$\" for " +
               std::to_string(hanzi) + " hanzi";
    return "";
}

// The walk every correct word row takes: one syllable pair and one marker per hanzi. The
// toned and the toneless reading of a correct row have the same length and their markers at
// the same places, so one loop packs both. An empty syllable packs to 0, which is no key, and
// a longer one than six letters to a number above every key.
bool WordReadingsOk(const SpellingTable& spellings, std::size_t hanzi, std::u16string_view toneless,
                    std::u16string_view toned) {
    const std::size_t size = toneless.size();
    if (size != toned.size()) return false;
    const char16_t* p = toneless.data();
    const char16_t* t = toned.data();
    std::uint64_t packedP = 0, packedT = 0;
    std::size_t syllables = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t cp = p[i], ct = t[i];
        // A space must begin " @$" in both readings, and the syllable packed so far must be an
        // accepted pair; the packs are then reset for the next syllable.
        if (cp == u' ') {
            if (i + 3 > size || p[i + 1] != u'@' || p[i + 2] != u'$' || ct != u' ' ||
                t[i + 1] != u'@' || t[i + 2] != u'$' || !spellings.Accepts(packedT, packedP))
                return false;
            ++syllables;
            packedP = packedT = 0;
            // Skips "@$"; the loop's ++i then steps past "$".
            i += 2;
            continue;
        }
        // Both units are below 0x200 exactly when their bitwise OR is, since 0x200 is a power of
        // two.
        if ((cp | ct) >= kLetterLimit) return false;
        const std::uint8_t a = kPackCodes[cp], b = kPackCodes[ct];
        // Code 0 marks a character that is no pinyin letter, including a stray '@' or '$'.
        if (a == 0 || b == 0) return false;
        packedP = packedP << 7 | a;
        packedT = packedT << 7 | b;
    }
    // packedP is 0 only when the reading ends right after a marker, so trailing letters fail the
    // row.
    return packedP == 0 && syllables == hanzi;
}

// Names the fault of a word row that failed WordReadingsOk.
void DescribeWordRow(std::size_t row, std::u16string_view key, std::u16string_view toneless,
                     std::u16string_view toned, Report& report) {
    // Markers are checked first, toneless before toned, so a row gets the first of its faults in
    // that order.
    const std::size_t hanzi = key.size();
    if (std::string m = MarkerFault(toneless, hanzi); !m.empty())
        return report.Row(kMuchWordPY, row, key, m);
    if (std::string m = MarkerFault(toned, hanzi); !m.empty())
        return report.Row(kMuchWordPYSD, row, key, m);
    // p and t walk the two readings separately, so here the markers may sit at different places in
    // each.
    std::size_t p = 0, t = 0;
    for (std::size_t k = 0; k < hanzi; ++k) {
        const std::size_t pe = toneless.find(kMarker, p), te = toned.find(kMarker, t);
        const std::u16string_view py = toneless.substr(p, pe - p), sd = toned.substr(t, te - t);
        // Syllables are counted from 1 in the message.
        if (const PairFault f = CheckPair(sd, py); f.fault != Fault::kNone) {
            const int table = f.side == Side::kToned ? kMuchWordPYSD : kMuchWordPY;
            return report.Row(table, row, key,
                              "syllable " + std::to_string(k + 1) + ": " + Describe(f, sd, py));
        }
        p = pe + kMarker.size();
        t = te + kMarker.size();
    }
    // Reached when every syllable pair passes CheckPair even though the fast path refused the row.
    report.Row(kMuchWordPY, row, key, "the reading does not split into its syllables");
}

void CheckWordReadings(const PinyinDictionary& d, Report& report) {
    const bool py = CountsMatch(d.MuchWord, kMuchWord, d.MuchWordPY, kMuchWordPY, report);
    const bool sd = CountsMatch(d.MuchWord, kMuchWord, d.MuchWordPYSD, kMuchWordPYSD, report);
    if (!py || !sd) return;  // rows out of step: every later row would be reported
    const SpellingTable& spellings = Spellings();
    for (std::size_t i = 0; i < d.MuchWord.size(); ++i) {
        if (!WordReadingsOk(spellings, d.MuchWord[i].size(), d.MuchWordPY[i], d.MuchWordPYSD[i]))
            DescribeWordRow(i, d.MuchWord[i], d.MuchWordPY[i], d.MuchWordPYSD[i], report);
    }
}

void CheckCharacterReadings(const PinyinDictionary& d, Report& report) {
    const bool py = CountsMatch(d.DistinctWord, kDistinctWord, d.OnlyWordPY, kOnlyWordPY, report);
    const bool sd =
        CountsMatch(d.DistinctWord, kDistinctWord, d.OnlyWordPYSD, kOnlyWordPYSD, report);
    if (!py || !sd) return;
    const SpellingTable& spellings = Spellings();
    for (std::size_t i = 0; i < d.DistinctWord.size(); ++i) {
        const std::u16string_view toneless = d.OnlyWordPY[i], toned = d.OnlyWordPYSD[i];
        // Correct rows end here without any message being built.
        if (toneless.size() == toned.size() &&
            PairOk(spellings, toned.data(), toneless.data(), toned.size()))
            continue;
        const PairFault f = CheckPair(toned, toneless);
        // A row the fast path refused but CheckPair accepts is not reported.
        if (f.fault == Fault::kNone) continue;
        const std::u16string_view key = d.DistinctWord[i];
        // A marker in a single-hanzi reading gets its own message ahead of CheckPair's wording.
        if (toneless.find(u"@$") != std::u16string_view::npos)
            report.Row(kOnlyWordPY, i, key, "the reading holds the syllable marker \"@$\"");
        else if (toned.find(u"@$") != std::u16string_view::npos)
            report.Row(kOnlyWordPYSD, i, key, "the reading holds the syllable marker \"@$\"");
        else
            report.Row(f.side == Side::kToned ? kOnlyWordPYSD : kOnlyWordPY, i, key,
                       Describe(f, toned, toneless));
    }
}

}  // namespace

bool IsPinyinSyllable(std::u16string_view syllable) {
    // Encode returns 0 for capitals, marks and non-letters, so "Zhang" and "zhāng" are refused and
    // only bare lower-case spellings can match.
    const std::uint32_t code = Encode(syllable);
    return code != 0 && HasSyllable(code);
}

// Used for surname readings: lower-case letters with at most one mark, placed on the vowel
// ToneVowel picks; an unmarked syllable passes too.
bool IsLowerTonedSyllable(std::u16string_view syllable) {
    if (syllable.empty() || syllable.size() > kMaxSyllable) return false;
    std::uint8_t plain[kMaxSyllable];
    std::uint32_t code = 0;
    int marks = 0;
    std::size_t markAt = 0;
    for (std::size_t i = 0; i < syllable.size(); ++i) {
        const Letter l = LetterOf(syllable[i]);
        if (l.kind == kNoLetter || l.kind == kCapital) return false;
        if (l.kind == kMarked) {
            ++marks;
            markAt = i;
        }
        plain[i] = l.plain;
        // code is built from plain numbers, so a marked spelling and its unmarked form share a
        // code and the inventory test ignores the tone.
        code = code * 28 + l.plain;
    }
    return marks <= 1 && HasSyllable(code) &&
           (marks == 0 || markAt == ToneVowel(plain, syllable.size()));
}

std::vector<std::string> CheckPinyinDictionary(const PinyinDictionary& dictionary) {
    // The checks run keys first, then word readings, then character readings, so the messages come
    // in that order, followed by the per-table counts from Finish.
    Report report;
    CheckCharacterKeys(dictionary.DistinctWord, report);
    CheckWordKeys(dictionary.MuchWord, report);
    CheckWordReadings(dictionary, report);
    CheckCharacterReadings(dictionary, report);
    return report.Finish();
}

}  // namespace quillet
