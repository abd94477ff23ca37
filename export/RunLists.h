#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/AnnotatedRun.h"
#include "engine/HanziReadings.h"

namespace quillet {

// Annotated runs as lines of tab-separated values, UTF-8: one line per run, its text, a TAB,
// its syllable (empty for other text), then `lineEnd` (LF, or CR LF). A TAB, CR, LF or
// backslash in the text is written as \t, \r, \n, \\. A lone surrogate is written as U+FFFD.
// With `readings`, the line of a hanzi has a third column: a TAB and the hanzi's readings
// separated by spaces (lines of other text stay as they are).
class TsvRunWriter {
  public:
    using Out = std::function<void(std::string_view utf8)>;

    explicit TsvRunWriter(Out out, std::string_view lineEnd = "\n",
                          const StyledReadings* readings = nullptr);
    TsvRunWriter(const TsvRunWriter&) = delete;
    TsvRunWriter& operator=(const TsvRunWriter&) = delete;

    void Put(std::span<const AnnotatedRun> runs);
    void Finish();

  private:
    Out out_;
    std::string lineEnd_;
    const StyledReadings* readings_;
    std::string buffer_;
};

// Annotated runs as a JSON array of {"text": "…", "pinyin": "…"}, UTF-8, one run a line,
// streamed: nothing but the current piece is held. Quotes, backslashes and control
// characters are escaped; a lone surrogate, which UTF-8 cannot carry, is written as its \uXXXX
// escape, so nothing is lost. An empty result is []. With `readings`, the object of a hanzi
// has "readings" too, an array of its readings.
class JsonRunWriter {
  public:
    using Out = std::function<void(std::string_view utf8)>;

    explicit JsonRunWriter(Out out, const StyledReadings* readings = nullptr);
    JsonRunWriter(const JsonRunWriter&) = delete;
    JsonRunWriter& operator=(const JsonRunWriter&) = delete;

    void Put(std::span<const AnnotatedRun> runs);
    // Closes the array; nothing may be put afterwards.
    void Finish();

  private:
    Out out_;
    const StyledReadings* readings_;
    std::string buffer_;
    bool first_ = true;
};

}  // namespace quillet
