#pragma once

#include <string>
#include <string_view>

#include "engine/AnnotatedStream.h"

namespace quillet {

// A title line taken from the text itself: the first line that holds more than spaces, without
// the spaces around it (empty when there is none).
std::u16string FirstLineOf(std::u16string_view source);

// A sink that hands `sink` the runs of a text from after its first line (FirstLineOf), the line
// breaks right after it left out too: the text under a title line made of that line.
AnnotatedStream::Sink WithoutFirstLine(AnnotatedStream::Sink sink);

}  // namespace quillet
