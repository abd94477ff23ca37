#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/AnnotatedRun.h"
#include "export/PageSettings.h"

namespace quillet {

// A self-contained UTF-8 HTML page of annotated runs, written piece by piece: each hanzi as
// <ruby>汉<rt>hàn</rt></ruby>, other text escaped (&, <, >, ", '; a lone surrogate, a control
// character other than TAB, LF and CR, and a noncharacter as U+FFFD, in the title too) with
// its spaces kept. A line break of the source (CR LF, LF or a lone CR) becomes <br>; a
// blank line (two or more breaks in a row) ends the paragraph and the next text starts a new
// one; breaks before the first text and after the last are left out. The embedded style sheet sets
// the page settings' sizes and font (before a CJK serif font stack), the pinyin in a colour that
// reads on screen and on paper (or in its tone's colour), page margins for print and keeps each
// ruby whole on one line; the settings' title line, and with tone colours a legend, come first.
// No scripts.
class RubyHtmlWriter {
  public:
    using Out = std::function<void(std::string_view utf8)>;

    // Writes the head, with `title` escaped, and the style sheet at once.
    RubyHtmlWriter(Out out, std::u16string_view title, const PageSettings& settings = {});
    RubyHtmlWriter(const RubyHtmlWriter&) = delete;
    RubyHtmlWriter& operator=(const RubyHtmlWriter&) = delete;

    void Put(std::span<const AnnotatedRun> runs);
    // Closes the page; nothing may be put afterwards.
    void Finish();

  private:
    // Before text: opens the first paragraph, or writes the line breaks seen since the last
    // text (one as <br>, more as a new paragraph).
    void StartText();
    void Emit();

    Out out_;
    std::string buffer_;      // UTF-8 not yet handed to out_
    std::size_t breaks_ = 0;  // line breaks seen since the last text, not yet written
    bool pendingCr_ = false;  // the last text ended with CR: an LF next belongs to it
    bool inParagraph_ = false;
    bool evenColumns_, toneColours_;
};

}  // namespace quillet
