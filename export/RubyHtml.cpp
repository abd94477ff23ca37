#include "export/RubyHtml.h"

#include <unicode/utf.h>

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

// Pinyin above each hanzi at half size, in a dark blue that prints well on white. Spaces of the
// source are kept (pre-wrap); a ruby is never split over two lines or two pages.
constexpr std::string_view kHead1 = R"(<!DOCTYPE html>
<html lang="zh-Hans">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
constexpr std::string_view kHead2 = R"(</title>
<style>
@page { margin: 20mm 18mm; }
html { background: #fff; color: #111; }
body { font-family: "SimSun", "宋体", "Noto Serif CJK SC", "HanaMinA", "HanaMinB", serif;
       font-size: 24px; line-height: 2.4; max-width: 40em; margin: 1.5em auto; padding: 0 1em; }
p { margin: 0 0 1em; white-space: pre-wrap; }
ruby { ruby-position: over; ruby-align: center; white-space: nowrap; padding: 0 0.12em;
       break-inside: avoid; page-break-inside: avoid; }
rt { font-size: 0.58em; line-height: 1.1; padding: 0 0.2em; color: #1f4e8c; font-weight: normal; }
@media print {
  body { font-size: 18pt; max-width: none; margin: 0; padding: 0; }
  p { orphans: 2; widows: 2; }
  rt { color: #1f4e8c; print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
</style>
</head>
<body>
)";

}  // namespace

RubyHtmlWriter::RubyHtmlWriter(Out out, std::u16string_view title) : out_(std::move(out)) {
    buffer_ += kHead1;
    AppendEscaped(buffer_, title);
    buffer_ += kHead2;
    Emit();
}

void RubyHtmlWriter::Put(std::span<const AnnotatedRun> runs) {
    for (const AnnotatedRun& run : runs) {
        if (!run.pinyin.empty()) {
            StartText();
            buffer_ += "<ruby>";
            AppendEscaped(buffer_, run.text);
            buffer_ += "<rt>";
            AppendEscaped(buffer_, run.pinyin);
            buffer_ += "</rt></ruby>";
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
