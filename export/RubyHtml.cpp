#include "export/RubyHtml.h"

#include <unicode/utf.h>

#include <algorithm>
#include <string>

#include "export/Utf8Escape.h"

namespace quillet {

namespace {

// Characters an HTML page may not hold as text: the control characters other than TAB, LF
// and CR (NUL, the rest of C0, DEL and C1), and the noncharacters.
bool NotAllowedInHtml(UChar32 c) {
    if (c < 0x20) return c != u'\t' && c != u'\n' && c != u'\r';
    return (c >= 0x7F && c <= 0x9F) || U_IS_UNICODE_NONCHAR(c);
}

// Text from the source or the title, safe in element content and in attribute values; a
// character a page may not hold is written as U+FFFD, so the page stays valid and shows where
// it was.
void AppendEscaped(std::string& out, std::u16string_view text) {
    AppendUtf8(out, text, [](UChar32 c, std::string& to) {
        if (NotAllowedInHtml(c)) {
            to += "\xEF\xBF\xBD";  // U+FFFD
            return true;
        }
        switch (c) {
            case u'&':
                to += "&amp;";
                return true;
            case u'<':
                to += "&lt;";
                return true;
            case u'>':
                to += "&gt;";
                return true;
            case u'"':
                to += "&quot;";
                return true;
            case u'\'':
                to += "&#39;";
                return true;
            default:
                return false;
        }
    });
}

// A font family name as a CSS string: quotes, backslashes, angle brackets, ampersands and
// control characters as CSS escapes, so that nothing in it can end the string or the style
// element.
void AppendCssString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
            constexpr char kHex[] = "0123456789ABCDEF";
            out += '\\';
            if (u >= 16) out += kHex[u >> 4];
            out += kHex[u & 15];
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
}

// A length as CSS writes it, with at most three decimals: 0.583, 2.4, 18.
std::string CssNumber(double value) {
    std::string text = std::to_string(static_cast<long long>(value * 1000 + 0.5));
    while (text.size() < 4) text.insert(0, 1, '0');
    text.insert(text.size() - 3, 1, '.');
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// Pinyin above each hanzi (by default 14 px over 24 px), in a dark blue that prints well on
// white. Spaces of the source are kept (pre-wrap); a ruby is never split over two lines or two
// pages. With even columns each ruby sits in a cell of one width, centred, so that a long
// syllable overhangs into the gaps on both sides; with tone colours each annotation has a
// class by its tone (t0 neutral, t1..t4).
void AppendHead(std::string& out, std::u16string_view title, const PageSettings& settings) {
    out += R"(<!DOCTYPE html>
<html lang="zh-Hans">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
    AppendEscaped(out, title);
    out += R"(</title>
<style>
@page { margin: 20mm 18mm; }
html { background: #fff; color: #111; }
body { font-family: )";
    if (!settings.hanziFont.empty()) {
        AppendCssString(out, settings.hanziFont);
        out += ", ";
    }
    const double hanzi = settings.hanziSize;
    const double rtEm = settings.pinyinSize / hanzi;
    out += R"("SimSun", "宋体", "Noto Serif CJK SC", "HanaMinA", "HanaMinB", serif;
       font-size: )" +
           CssNumber(hanzi) + "px; line-height: " + CssNumber(settings.lineSpacing / 100.0) +
           R"(; max-width: 40em; margin: 1.5em auto; padding: 0 1em; }
h1 { font-size: 1.25em; line-height: 1.6; text-align: center; margin: 0 0 0.6em; }
p { margin: 0 0 1em; white-space: pre-wrap;)";
    if (settings.centred) out += " text-align: center;";
    out += R"( }
ruby { ruby-position: over; ruby-align: center; white-space: nowrap; padding: 0 0.12em;
       break-inside: avoid; page-break-inside: avoid; }
rt { font-size: )" +
           CssNumber(rtEm) +
           R"(em; line-height: 1.1; padding: 0 0.2em; color: #1f4e8c; font-weight: normal; }
)";
    if (settings.evenColumns) {
        // Wide enough for the hanzi and a gap, and for most syllables of the pinyin size.
        const double cell = std::max(1.3, 3.6 * rtEm);
        out += ".c { display: inline-grid; width: " + CssNumber(cell) +
               "em; justify-items: center; break-inside: avoid; }\n.c ruby { padding: 0; }\n";
    }
    if (settings.toneColours) {
        for (std::size_t tone = 0; tone < kToneColours.size(); ++tone)
            out += ".t" + std::to_string(tone) + " { color: " + std::string(kToneColours[tone]) +
                   "; }\n";
        out += ".legend { font-size: 0.6em; line-height: 1.6; text-align: center; }\n";
    }
    out += R"(@media print {
  body { font-size: )" +
           CssNumber(hanzi * 0.75) + R"(pt; max-width: none; margin: 0; padding: 0; }
  p { orphans: 2; widows: 2; }
  rt, .legend span { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
</style>
</head>
<body>
)";
    if (!settings.titleLine.empty()) {
        out += "<h1>";
        AppendEscaped(out, settings.titleLine);
        out += "</h1>\n";
    }
    if (settings.toneColours)
        out +=
            "<p class=\"legend\"><span class=\"t1\">一声 ā</span>　<span class=\"t2\">二声 "
            "á</span>　<span class=\"t3\">三声 ǎ</span>　<span class=\"t4\">四声 "
            "à</span>　<span class=\"t0\">轻声 a</span></p>\n";
}

}  // namespace

RubyHtmlWriter::RubyHtmlWriter(Out out, std::u16string_view title, const PageSettings& settings)
    : out_(std::move(out)), evenColumns_(settings.evenColumns), toneColours_(settings.toneColours) {
    AppendHead(buffer_, title, settings);
    Emit();
}

void RubyHtmlWriter::Put(std::span<const AnnotatedRun> runs) {
    for (const AnnotatedRun& run : runs) {
        if (!run.pinyin.empty()) {
            StartText();
            buffer_ += evenColumns_ ? "<span class=\"c\"><ruby>" : "<ruby>";
            AppendEscaped(buffer_, run.text);
            if (toneColours_) {
                buffer_ += "<rt class=\"t";
                buffer_ += static_cast<char>('0' + ToneOfSyllable(run.pinyin));
                buffer_ += "\">";
            } else {
                buffer_ += "<rt>";
            }
            AppendEscaped(buffer_, run.pinyin);
            buffer_ += evenColumns_ ? "</rt></ruby></span>" : "</rt></ruby>";
            continue;
        }
        // Other text: its line breaks counted, the rest escaped.
        const std::u16string_view text = run.text;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c != u'\r' && c != u'\n') continue;
            if (i > start) {
                StartText();
                AppendEscaped(buffer_, text.substr(start, i - start));
            }
            if (!(c == u'\n' && pendingCr_)) ++breaks_;  // CR LF is one break
            pendingCr_ = c == u'\r';
            start = i + 1;
        }
        if (start < text.size()) {
            StartText();
            AppendEscaped(buffer_, text.substr(start));
        }
    }
    Emit();
}

void RubyHtmlWriter::StartText() {
    pendingCr_ = false;
    if (!inParagraph_) {
        buffer_ += "<p>";
        inParagraph_ = true;
    } else if (breaks_ == 1) {
        buffer_ += "<br>";
    } else if (breaks_ > 1) {
        buffer_ += "</p>\n<p>";
    }
    breaks_ = 0;
}

void RubyHtmlWriter::Finish() {
    if (inParagraph_) buffer_ += "</p>\n";
    buffer_ += "</body>\n</html>\n";
    inParagraph_ = false;
    Emit();
}

void RubyHtmlWriter::Emit() {
    if (!buffer_.empty()) out_(buffer_);
    buffer_.clear();
}

}  // namespace quillet
