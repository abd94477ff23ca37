#include "app/MdlOpenFile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace quillet {

QStringList FileDialogNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QChar(u'\0'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        if (description.isEmpty() || pattern.isEmpty()) continue;
        // The dialog reads the patterns from the parentheses at the end of the description.
        const QString patterns = QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

void PrepareFileDialog(QFileDialog& dialog, std::int16_t mode, const QString& title,
                       const QString& initialName, const QString& filter, const QString& initialDir,
                       const QString& defaultExt) {
    const bool open = mode == 1;
    dialog.setWindowTitle(title);
    if (!initialDir.isEmpty()) dialog.setDirectory(initialDir);  // else the platform's choice
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(FileDialogNameFilters(filter));
    dialog.setDefaultSuffix(defaultExt);
    if (!initialName.isEmpty()) dialog.selectFile(initialName);
    dialog.setWindowModality(Qt::WindowModal);
}

QString ShowFileDialog(QWidget* owner, std::int16_t mode, const QString& title,
                       const QString& initialName, const QString& filter, const QString& initialDir,
                       const QString& defaultExt) {
    const bool open = mode == 1;
    QFileDialog dialog(owner);
    PrepareFileDialog(dialog, mode, title, initialName, filter, initialDir, defaultExt);

    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return QString();
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return QString();
        const QFileInfo info(chosen.first());
        // The dialog itself lets a name in a missing folder (or, on some platforms, a
        // missing file) through; such a choice is refused here and the dialog stays up.
        const bool ok = open ? info.isFile() : QFileInfo(info.absolutePath()).isDir();
        if (ok) return info.absoluteFilePath();
        QMessageBox::warning(&dialog, title,
                             open ? QStringLiteral("文件不存在：\n%1").arg(info.filePath())
                                  : QStringLiteral("文件夹不存在：\n%1").arg(info.absolutePath()));
        dialog.selectFile(info.fileName());
    }
}

}  // namespace quillet
