#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/AnnotatedRun.h"

namespace quillet {

// Annotated runs as the first letters of the hanzi: each hanzi's syllable (given as its first
// letter, Tone::FirstLetter) and the other text as it is, joined without spaces, so that
// 你好，世界 is written nh，sj. The text goes to `out` chunk by chunk, unencoded: the caller
// encodes it and writes its line breaks.
class InitialsWriter {
  public:
    using Out = std::function<void(std::u16string_view text)>;

    explicit InitialsWriter(Out out);
    InitialsWriter(const InitialsWriter&) = delete;
    InitialsWriter& operator=(const InitialsWriter&) = delete;

    void Put(std::span<const AnnotatedRun> runs);
    void Finish();

  private:
    Out out_;
    std::u16string buffer_;
};

}  // namespace quillet
