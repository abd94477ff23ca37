#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QFileDialog;
class QWidget;

namespace quillet {

// The file dialogs of the import and export commands.
//
// `mode` 1 shows the open dialog: only an existing file can be chosen. Any other value shows
// the save dialog: the folder must exist, a name typed without an extension gets
// `defaultExt`, and choosing an existing file asks for confirmation first. `filter` lists
// pairs of a description and a pattern, each followed by a NUL ("文本文件(*.txt)\0*.txt\0");
// the dialog offers only names that match the pattern. An empty `initialDir` lets the
// platform choose the starting folder. The dialog is modal and owned by `owner`.
//
// Returns the chosen path, or "" when the user cancelled.
QString ShowFileDialog(QWidget* owner, std::int16_t mode, const QString& title,
                       const QString& initialName, const QString& filter, const QString& initialDir,
                       const QString& defaultExt);

// The signature of ShowFileDialog, so that a window can be given another dialog.
using FileDialogFn = std::function<QString(QWidget* owner, std::int16_t mode, const QString& title,
                                           const QString& initialName, const QString& filter,
                                           const QString& initialDir, const QString& defaultExt)>;

// The dialog's name filters for a filter in the form above.
QStringList FileDialogNameFilters(const QString& filter);

// Sets up `dialog` (created with the owner as its parent) as ShowFileDialog shows it.
void PrepareFileDialog(QFileDialog& dialog, std::int16_t mode, const QString& title,
                       const QString& initialName, const QString& filter, const QString& initialDir,
                       const QString& defaultExt);

}  // namespace quillet
