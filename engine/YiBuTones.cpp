#include "engine/YiBuTones.h"

#include <algorithm>
#include <bit>
#include <bitset>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

namespace {

constexpr std::u16string_view kSeparator = u" @$";

// The tone of a syllable from its tone mark (either case); 5 when it has none.
int ToneOf(std::u16string_view syllable) {
    static constexpr std::u16string_view kMarked[4] = {u"āēīōūǖĀĒĪŌŪǕ", u"áéíóúǘÁÉÍÓÚǗ",
                                                       u"ǎěǐǒǔǚǍĚǏǑǓǙ", u"àèìòùǜÀÈÌÒÙǛ"};
    for (char16_t c : syllable)
        for (int tone = 0; tone < 4; ++tone)
            if (kMarked[tone].find(c) != std::u16string_view::npos) return tone + 1;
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

// Whether 一 at `p` keeps its first tone whatever follows.
bool YiStaysFirst(std::u16string_view source, std::size_t p, bool prevIsHanzi) {
    const char16_t prev = prevIsHanzi ? source[p - 1] : 0;
    if (prevIsHanzi && (IsOneOf(prev, kAfterYiStaysFirst) || IsOneOf(prev, kWordEndsWithYi)))
        return true;
    const std::u16string_view after = source.substr(p + 1);
    if (after.empty()) return false;
    if (IsOneOf(after[0], kDigits)) return true;
    if (after[0] == u'日' && prev == u'月') return true;
    return std::any_of(std::begin(kOrdinalAfterYi), std::end(kOrdinalAfterYi),
                       [&](std::u16string_view w) { return after.starts_with(w); });
}

// The position just past the count-th separator " @$" at or after pos, or npos.
std::size_t PastSeparators(const char16_t* data, std::size_t pos, std::size_t n,
                           std::size_t count) {
    auto isSeparatorEnd = [&](std::size_t i) {
        return i >= 2 && data[i - 1] == u'@' && data[i - 2] == u' ';
    };
    while (count > 0) {
#if defined(__SSE2__)
        // Skips blocks without a '$' at all.
        const __m128i dollar = _mm_set1_epi16(u'$');
        while (pos + 8 <= n &&
               _mm_movemask_epi8(_mm_cmpeq_epi16(
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos)), dollar)) == 0)
            pos += 8;
#endif
        for (;; ++pos) {
            if (pos >= n) return std::u16string_view::npos;
            if (data[pos] == u'$' && isSeparatorEnd(pos)) break;
        }
        ++pos;
        --count;
    }
    return pos;
}

}  // namespace

void ChangeYiBuTones(const MarkingPasses& passes, std::u16string_view source, char16_t* converted,
                     std::size_t convertedSize) {
    const std::bitset<0x10000>* marked = passes.MarkedChars();
    if (!marked) return;
    const std::bitset<0x10000>& isHanzi = *marked;
    const std::u16string_view text(converted, convertedSize);
    const ReplacementPass& chars = passes.CharPass(true);
    constexpr std::size_t npos = std::u16string_view::npos;

    // The items of the converted text are the source's hanzi, each with its syllable, and the
    // separators " @$" the source holds itself, in the order of the source.
    std::size_t counted = 0;      // the items of the source before this are counted
    std::size_t itemStart = 0;    // where the first item from `counted` on starts
    std::size_t lastItemEnd = 0;  // just past the last item of the source before `counted`
    for (std::size_t p = 0; p < source.size(); ++p) {
        const char16_t c = source[p];
        if ((c != u'一' && c != u'不') || !isHanzi[c]) continue;
        std::size_t before = 0;
        for (std::size_t q = counted; q < p; ++q) {
            if (isHanzi[source[q]]) {
                ++before;
                lastItemEnd = q + 1;
            } else if (source[q] == u' ' && source.substr(q, 3) == kSeparator && q + 3 <= p) {
                ++before;
                lastItemEnd = q + 3;
                q += 2;
            }
        }
        itemStart = PastSeparators(converted, itemStart, convertedSize, before);
        if (itemStart == npos) return;
        // This hanzi's item: the other text since the previous item, then the syllable.
        const std::size_t itemEnd = PastSeparators(converted, itemStart, convertedSize, 1);
        if (itemEnd == npos) return;
        const std::size_t syllableStart = itemStart + (p - lastItemEnd);
        const bool prevIsHanzi = p > 0 && isHanzi[source[p - 1]];
        counted = p + 1;
        lastItemEnd = p + 1;
        itemStart = itemEnd;
        // Only a syllable of two letters, yi or bu, with a tone mark changes.
        if (syllableStart + 2 + kSeparator.size() != itemEnd) continue;
        const bool yi = c == u'一';
        const char16_t initial = text[syllableStart];
        if (initial != (yi ? u'Y' : u'B') && initial != (yi ? u'y' : u'b')) continue;
        const char16_t vowel = text[syllableStart + 1];
        if (!IsOneOf(vowel, yi ? u"īíǐìĪÍǏÌ" : u"ūúǔùŪÚǓÙ")) continue;

        // The tone of the next item when it is a hanzi; 0 when there is none.
        int next = 0;
        if (p + 1 < source.size() && isHanzi[source[p + 1]]) {
            const char16_t n = source[p + 1];
            if (n == u'一') {
                next = 1;
            } else if (n == u'不') {
                next = 4;
            } else {
                const std::size_t nextEnd = PastSeparators(converted, itemEnd, convertedSize, 1);
                if (nextEnd == npos) return;
                next = ToneOf(text.substr(itemEnd, nextEnd - itemEnd));
                if (next == 5) next = ToneOf(chars.SingleUnitReading(n));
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

}  // namespace quillet
