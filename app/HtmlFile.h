#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "app/PageSettingsFile.h"
#include "app/ResultMap.h"
#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"

namespace quillet {

// Converts `source` with `passes` and `options` into annotated runs and writes them to
// `path` as a web page with the pinyin above each hanzi, laid out as `page` says and titled
// with its title line (`title` when it has none); the syllables of `corrections` (when given)
// replace the converted ones, and the source's first line is left out when it is the title
// line. The page goes
// through a temporary file in the same folder that replaces the target only once it is
// complete, so an earlier file survives any failure. The source is converted in chunks and
// the page written as it is produced: memory stays flat however long the text. Returns the
// reason on failure.
std::optional<QString> WriteRubyHtmlFile(const QString& path, const MarkingPasses& passes,
                                         const ConversionOptions& options,
                                         std::u16string_view source, std::u16string_view title,
                                         const Corrections* corrections = nullptr,
                                         const PageChoice& page = {});

}  // namespace quillet
