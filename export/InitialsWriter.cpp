/*
 * Put concatenates each run's syllable, or its text when the run has none, into one reused buffer
 * and hands each nonempty chunk to out_.
 */
#include "export/InitialsWriter.h"

namespace quillet {

InitialsWriter::InitialsWriter(Out out) : out_(std::move(out)) {}

void InitialsWriter::Put(std::span<const AnnotatedRun> runs) {
    buffer_.clear();
    for (const AnnotatedRun& run : runs) buffer_ += run.pinyin.empty() ? run.text : run.pinyin;
    if (!buffer_.empty()) out_(buffer_);
}

void InitialsWriter::Finish() {}

}  // namespace quillet
