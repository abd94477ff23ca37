#pragma once

#include <QFont>

namespace quillet {

// "宋体" first; where it is missing, an installed Song (serif) face, then a sans face, so
// that hanzi never show as empty boxes.
QFont SongFont(double points, bool bold = false, bool italic = false);

}  // namespace quillet
