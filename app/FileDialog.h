#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;

namespace quillet {

// The file dialogs of the import and export commands.
//
// Open shows the open dialog: only an existing file can be chosen. Save shows the save
// dialog: the folder must exist, a name typed without a suffix gets `defaultSuffix`, and
// choosing an existing file asks for confirmation first.
enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    QString initialName;
    // Qt's name filters ("文本文件(*.txt)"): the dialog shows only names that match the one
    // chosen.
    QStringList nameFilters;
    QString initialFolder;  // empty: the platform chooses the starting folder
    QString defaultSuffix;
};

// The folder the file dialogs open in: the folder of the file chosen last in this run of the
// window, else the user's Documents folder.
class FolderMemory {
  public:
    QString Folder() const;
    // Remembers the folder of `chosenFile` for the next dialog.
    void Remember(const QString& chosenFile);

  private:
    QString folder_;
};

// The filter that shows every file, offered after each dialog's own.
QString AllFilesFilter();

// Shows the dialog, modal and owned by `owner`. Returns the chosen path, or "" when the user
// cancelled.
QString ShowFileDialog(QWidget* owner, const FileDialogRequest& request);

// The signature of ShowFileDialog, so that a window can be given another dialog.
using FileDialogFn = std::function<QString(QWidget* owner, const FileDialogRequest& request)>;

// Sets up `dialog` (created with the owner as its parent) as ShowFileDialog shows it: large
// enough that the name, size and date columns show in full.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

}  // namespace quillet
