#pragma once

#include <QChar>
#include <QStringView>

namespace quillet {

// The key filter of the count box: true when the typed character is one of `allowed`
// (compared without regard to case) or, with allowBackspace, the Backspace character (U+0008);
// false means the keystroke is to be discarded.
bool FilterKey(QChar typed, QStringView allowed, bool allowBackspace);

}  // namespace quillet
