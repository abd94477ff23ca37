#include "engine/YiBuTones.h"

#include <algorithm>

#include "engine/SyllableMark.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

namespace {

// The tone a marked vowel carries (either case), 0 for any other character.
int MarkTone(char16_t c) {
    switch (c) {
        case u'ā':
        case u'ē':
        case u'ī':
        case u'ō':
        case u'ū':
        case u'ǖ':
        case u'Ā':
        case u'Ē':
        case u'Ī':
        case u'Ō':
        case u'Ū':
        case u'Ǖ':
            return 1;
        case u'á':
        case u'é':
        case u'í':
        case u'ó':
        case u'ú':
        case u'ǘ':
        case u'Á':
        case u'É':
        case u'Í':
        case u'Ó':
        case u'Ú':
        case u'Ǘ':
            return 2;
        case u'ǎ':
        case u'ě':
        case u'ǐ':
        case u'ǒ':
        case u'ǔ':
        case u'ǚ':
        case u'Ǎ':
        case u'Ě':
        case u'Ǐ':
        case u'Ǒ':
        case u'Ǔ':
        case u'Ǚ':
            return 3;
        case u'à':
        case u'è':
        case u'ì':
        case u'ò':
        case u'ù':
        case u'ǜ':
        case u'À':
        case u'È':
        case u'Ì':
        case u'Ò':
        case u'Ù':
        case u'Ǜ':
            return 4;
        default:
            return 0;
    }
}

// The tone of a syllable from its tone mark; 5 when it has none.
int ToneOf(std::u16string_view syllable) {
    for (char16_t c : syllable)
        if (const int tone = MarkTone(c)) return tone;
    return 5;
}

// The vowel of yi / bu in the given tone (1..4), in the case of `like`.
char16_t MarkedVowel(char16_t like, bool yi, int tone) {
    static constexpr std::u16string_view kLowerI = u"īíǐì", kUpperI = u"ĪÍǏÌ";
    static constexpr std::u16string_view kLowerU = u"ūúǔù", kUpperU = u"ŪÚǓÙ";
    const std::u16string_view lower = yi ? kLowerI : kLowerU;
    const std::u16string_view upper = yi ? kUpperI : kUpperU;
    const bool isUpper = upper.find(like) != std::u16string_view::npos;
    return (isUpper ? upper : lower)[static_cast<std::size_t>(tone - 1)];
}

bool IsOneOf(char16_t c, std::u16string_view set) {
    return set.find(c) != std::u16string_view::npos;
}

constexpr std::u16string_view kDigits = u"〇零一二三四五六七八九";
constexpr std::u16string_view kAfterYiStaysFirst = u"〇零一二三四五六七八九十第";
constexpr std::u16string_view kWordEndsWithYi = u"统唯惟之万逐划专";
constexpr std::u16string_view kOrdinalAfterYi[] = {u"月", u"号", u"楼", u"审", u"季度", u"年级"};
constexpr std::u16string_view kNumerals = u"〇零一二三四五六七八九十";
constexpr std::u16string_view kScoreOrSum = u"比加减乘除";

// Whether 一 at `p` keeps its first tone whatever follows.
bool YiStaysFirst(std::u16string_view source, std::size_t p, bool prevIsHanzi) {
    const char16_t prev = prevIsHanzi ? source[p - 1] : 0;
    if (prevIsHanzi && (IsOneOf(prev, kAfterYiStaysFirst) || IsOneOf(prev, kWordEndsWithYi)))
        return true;
    // a number in a score or a sum: 三比一, 二加一
    if (prevIsHanzi && p >= 2 && IsOneOf(prev, kScoreOrSum) && IsOneOf(source[p - 2], kNumerals))
        return true;
    const std::u16string_view after = source.substr(p + 1);
    if (after.empty()) return false;
    if (IsOneOf(after[0], kDigits)) return true;
    // 一比零, 一加一
    if (after.size() >= 2 && IsOneOf(after[0], kScoreOrSum) && IsOneOf(after[1], kNumerals))
        return true;
    if (after[0] == u'日' && prev == u'月') return true;
    return std::any_of(std::begin(kOrdinalAfterYi), std::end(kOrdinalAfterYi),
                       [&](std::u16string_view w) { return after.starts_with(w); });
}

// The position just past the count-th kSyllableMark at or after pos, or npos.
std::size_t PastMarks(const char16_t* data, std::size_t pos, std::size_t n, std::size_t count) {
    if (count == 0) return pos;
#if defined(__SSE2__)
    const __m128i mark = _mm_set1_epi16(static_cast<short>(kSyllableMark));
    for (; pos + 8 <= n; pos += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        // One bit per mark at the even places; added up without a popcount instruction.
        unsigned found =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, mark))) & 0x5555u;
        found = (found & 0x3333u) + ((found >> 2) & 0x3333u);
        found = (found & 0x0F0Fu) + ((found >> 4) & 0x0F0Fu);
        const std::size_t here = (found & 0xFFu) + (found >> 8);
        if (here >= count) break;
        count -= here;
    }
#endif
    for (; pos < n; ++pos)
        if (data[pos] == kSyllableMark && --count == 0) return pos + 1;
    return std::u16string_view::npos;
}

// Whether a user row reads the 一 or 不 `c` at `p`; the positions asked for only grow, and
// `userWordAt` and `tableWordAt` keep the place in the two lists.
bool ReadByUser(const UserYiBu& user, char16_t c, std::uint32_t p, std::size_t& userWordAt,
                std::size_t& tableWordAt) {
    const auto& words = user.inUserWords;
    while (userWordAt < words.size() && words[userWordAt] < p) ++userWordAt;
    if (userWordAt < words.size() && words[userWordAt] == p) return true;
    if (!(user.charRows & (c == u'一' ? 1 : 2))) return false;
    const auto& table = user.inTableWords;
    while (tableWordAt < table.size() && table[tableWordAt] < p) ++tableWordAt;
    return !(tableWordAt < table.size() && table[tableWordAt] == p);
}

}  // namespace

void ChangeYiBuTones(const MarkingPasses& passes, std::u16string_view source, char16_t* converted,
                     std::size_t convertedSize, const UserYiBu* userRead) {
    const std::uint8_t* classes = passes.MarkedChars();
    if (!classes) return;
    const char16_t* src = source.data();
    const std::u16string_view text(converted, convertedSize);
    const ReplacementPass& chars = passes.CharPass(true);
    constexpr std::size_t npos = std::u16string_view::npos;

    // Every kSyllableMark of the converted text comes from the source: the one that ends the
    // syllable of each hanzi, or one the source holds itself, in the order of the source;
    // everything else between them is the source's other text, as it was.
    std::size_t userWordAt = 0, tableWordAt = 0;  // the next entries of userRead's lists
    std::size_t dollars = 0;                      // the marks the source has given since `at`
    std::size_t at = 0;                           // the converted text before this is passed
    for (std::size_t p = 0; p < source.size(); ++p) {
        const char16_t c = source[p];
        const std::uint8_t cls = classes[c];
        if (cls <= MarkingPasses::kSourceMark) {
            dollars += cls != 0;  // a marked character or a mark of the source
            continue;
        }
        if (cls == MarkingPasses::kPairTrail) {  // a marked pair has its mark after the trail
            dollars += MarkingPasses::EndsMarked(classes, src, p);
            continue;
        }
        std::size_t lastDollarEnd = p;  // just past the source character of the last mark
        while (lastDollarEnd > 0 &&
               (classes[source[lastDollarEnd - 1]] &
                (MarkingPasses::kMarked | MarkingPasses::kSourceMark)) == 0 &&
               !MarkingPasses::EndsMarked(classes, src, lastDollarEnd - 1))
            --lastDollarEnd;
        at = PastMarks(converted, at, convertedSize, dollars);
        dollars = 0;
        if (at == npos) return;
        // This hanzi's syllable: after the other text since the last mark, up to " " + mark.
        const std::size_t syllableStart = at + (p - lastDollarEnd);
        const std::size_t itemEnd = PastMarks(converted, at, convertedSize, 1);
        if (itemEnd == npos) return;
        const bool prevIsHanzi = p > 0 && MarkingPasses::EndsMarked(classes, src, p - 1);
        at = itemEnd;
        if (userRead &&
            ReadByUser(*userRead, c, static_cast<std::uint32_t>(p), userWordAt, tableWordAt))
            continue;  // as the user wrote it
        // Only a syllable of two letters, yi or bu, with a tone mark changes.
        if (syllableStart + 2 + kSpacedMark.size() != itemEnd ||
            text.substr(syllableStart + 2, kSpacedMark.size()) != kSpacedMark)
            continue;
        const bool yi = c == u'一';
        const char16_t initial = text[syllableStart];
        if (initial != (yi ? u'Y' : u'B') && initial != (yi ? u'y' : u'b')) continue;
        const char16_t vowel = text[syllableStart + 1];
        if (!IsOneOf(vowel, yi ? u"īíǐìĪÍǏÌ" : u"ūúǔùŪÚǓÙ")) continue;  // a marked i or u

        // The tone of the next item when it is a hanzi; 0 when there is none.
        int next = 0;
        if (p + 1 < source.size() &&
            MarkingPasses::StartsMarked(classes, src, p + 1, source.size()) != 0) {
            const char16_t n = source[p + 1];
            if (n == u'一') {
                next = 1;
            } else if (n == u'不') {
                next = 4;
            } else {
                const std::size_t nextEnd = PastMarks(converted, itemEnd, convertedSize, 1);
                if (nextEnd == npos) return;
                next = ToneOf(text.substr(itemEnd, nextEnd - itemEnd));
                std::size_t length = 0;
                if (next == 5) next = ToneOf(chars.CodePointReading(source, p + 1, length));
            }
        }
        int wanted;
        if (!yi)
            wanted = next == 4 ? 2 : 4;
        else if (next == 0 || YiStaysFirst(source, p, prevIsHanzi))
            wanted = 1;
        else
            wanted = next == 4 ? 2 : 4;
        converted[syllableStart + 1] = MarkedVowel(vowel, yi, wanted);
    }
}

bool YiBuCanCutAt(std::u16string_view source, std::size_t p) {
    // A 一 or 不 reads the two characters before it and the two after it (季度), and the
    // syllable of the next one.
    const std::size_t end = std::min(source.size(), p + 2);
    for (std::size_t q = p < 2 ? 0 : p - 2; q < end; ++q)
        if (source[q] == u'一' || source[q] == u'不') return false;
    return true;
}

}  // namespace quillet
