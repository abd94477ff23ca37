#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillet {

// How a page of a result looks: the web page, the printout and the Word document take the same
// settings. Sizes are CSS pixels (a printed page uses the same physical size: 0.75 pt a pixel).
struct PageSettings {
    static constexpr int kMinSize = 8, kMaxSize = 96;  // either size, in pixels
    static constexpr int kMinSpacing = 100, kMaxSpacing = 400;

    int hanziSize = 24;
    int pinyinSize = 14;
    std::string hanziFont;     // a font family (UTF-8); empty: the default CJK serif families
    int lineSpacing = 240;     // the line height, in percent of the hanzi size
    std::u16string titleLine;  // shown above the text; empty: none
    bool centred = false;      // every line centred (a poem)
    bool evenColumns = false;  // every hanzi in a cell of the same width, the syllable centred
    bool toneColours = false;  // each syllable in the colour of its tone, with a legend line

    bool operator==(const PageSettings&) const = default;
};

// The colours of the tones for PageSettings::toneColours, as CSS colours: the neutral tone
// first, then the four tones. Each reads on screen and on white paper.
inline constexpr std::array<std::string_view, 5> kToneColours = {
    "#707070",  // neutral: grey
    "#c62828",  // first tone: red
    "#2e7d32",  // second tone: green
    "#1565c0",  // third tone: blue
    "#7b1fa2",  // fourth tone: purple
};

// The tone a written syllable shows, 1..4, from its tone mark or its tone number (5: neutral);
// 0 for the neutral tone and for a syllable written without its tone.
int ToneOfSyllable(std::u16string_view syllable);

}  // namespace quillet
