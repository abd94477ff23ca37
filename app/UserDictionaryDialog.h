#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "app/FileDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quillet {

class UserDictionaryFile;

// 用户词典…: the rows of the user dictionary (词语, 读音) with 添加, 修改, 删除, 导入 and 导出.
// Every change goes to the file at once (UserDictionaryFile's edits, which keep its comments,
// order and the lines that are not rows, and take in a change made on disk since it was read).
// The lines the file holds that are not usable rows are listed under the table.
class UserDictionaryDialog : public QDialog {
    Q_OBJECT
  public:
    // `changed` is called after each change written to the file; `showFileDialog` chooses the
    // files of 导入 and 导出.
    UserDictionaryDialog(UserDictionaryFile& file, FileDialogFn showFileDialog,
                         std::function<void()> changed, QWidget* parent = nullptr);

    // The last message the dialog showed (empty when none).
    const QString& LastMessage() const { return lastMessage_; }

    void AddRow();
    void EditRow();
    void RemoveRow();
    void Import();
    void Export();

  private:
    // Reads the file again when it changed and shows its rows.
    void Reload();
    void ShowRows();
    void ShowMessage(const QString& text);
    // The row editor (词语, 读音); `done` gets the row once the user accepts a usable one.
    void OpenEditor(
        const QString& title, const QString& key, const QString& readings,
        std::function<void(const std::u16string&, const std::vector<std::u16string>&)> done);
    // Reports a failed edit of the file; true when it succeeded.
    bool Written(const std::optional<QString>& failure);

    UserDictionaryFile& file_;
    FileDialogFn showFileDialog_;
    std::function<void()> changed_;
    QTableWidget* table_ = nullptr;
    QLabel* skipped_ = nullptr;
    QString lastMessage_;
};

}  // namespace quillet
