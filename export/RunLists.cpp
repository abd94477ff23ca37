#include "export/RunLists.h"

namespace quillet {

TsvRunWriter::TsvRunWriter(Out out, std::string_view lineEnd)
    : out_(std::move(out)), lineEnd_(lineEnd) {}
void TsvRunWriter::Put(std::span<const AnnotatedRun>) {}
void TsvRunWriter::Finish() {}

JsonRunWriter::JsonRunWriter(Out out) : out_(std::move(out)) {}
void JsonRunWriter::Put(std::span<const AnnotatedRun>) {}
void JsonRunWriter::Finish() {}

}  // namespace quillet
