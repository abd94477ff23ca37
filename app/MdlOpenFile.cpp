#include "app/MdlOpenFile.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>

namespace quillet {

namespace {

// Icons and type names from the name alone. Qt's own provider asks the MIME database, which
// reads a file's first bytes when its name does not settle the type; in /proc, /dev or on a
// slow network share such a read can block the dialog for good.
class NameOnlyIconProvider : public QFileIconProvider {
  public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件")
                                : suffix.toUpper() + QStringLiteral(" 文件");
    }
};

// The size and date columns in the application's language: the file model writes them in
// the system's (English under a C or English locale).
class LocalisedColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case 1:
                if (files->isDir(source)) return QString();
                return QLocale().formattedDataSize(files->size(source));
            case 3:
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }
};

}  // namespace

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
    // Qt's own dialog, not the desktop's: it speaks the application's language, reads no
    // file contents (see NameOnlyIconProvider) and keeps no state between runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    static NameOnlyIconProvider iconProvider;
    dialog.setIconProvider(&iconProvider);
    if (!dialog.proxyModel()) dialog.setProxyModel(new LocalisedColumns(&dialog));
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
