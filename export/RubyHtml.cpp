#include "export/RubyHtml.h"

namespace quillet {

RubyHtmlWriter::RubyHtmlWriter(Out out, std::u16string_view) : out_(std::move(out)) {}
void RubyHtmlWriter::Put(std::span<const AnnotatedRun>) {}
void RubyHtmlWriter::Finish() {}

}  // namespace quillet
