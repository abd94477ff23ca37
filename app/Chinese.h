#pragma once

#include <QString>

namespace quillet {

// Sets the running application up for the window: Qt's own texts (dialog buttons, the file
// dialogs, the edit boxes' menus) in Chinese whatever the system locale, Chinese number and
// date formats, and no settings file (the Qt file dialog would otherwise keep its state in
// the user's configuration folder). Runs once; later calls do nothing. Returns whether Qt's
// Chinese translations were found.
bool SetUpApplication();

// A system error reason for the user: the cases that file operations meet (no permission,
// no such file or folder, a folder, disk full, read-only file system, file too large) in
// Chinese, followed by the original reason in parentheses; any other reason unchanged.
QString ExplainFileError(const QString& reason);

}  // namespace quillet
