#include "app/FileDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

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
        if (info.isDir()) return QCoreApplication::translate("quillet::FileDialog", "文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QCoreApplication::translate("quillet::FileDialog", "文件")
                                : QCoreApplication::translate("quillet::FileDialog", "%1 文件")
                                      .arg(suffix.toUpper());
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

QString FolderMemory::Folder() const {
    if (!folder_.isEmpty()) return folder_;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void FolderMemory::Remember(const QString& chosenFile) {
    if (!chosenFile.isEmpty()) folder_ = QFileInfo(chosenFile).absolutePath();
}

QString AllFilesFilter() {
    return QCoreApplication::translate("quillet::FileDialog", "所有文件 (*)");
}

void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    const bool open = request.mode == FileDialogMode::Open;
    // Qt's own dialog, not the desktop's: it speaks the application's language, reads no
    // file contents (see NameOnlyIconProvider) and keeps no state between runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    static NameOnlyIconProvider iconProvider;
    dialog.setIconProvider(&iconProvider);
    if (!dialog.proxyModel()) dialog.setProxyModel(new LocalisedColumns(&dialog));
    dialog.setWindowTitle(request.title);
    // Else the platform's choice.
    if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setViewMode(QFileDialog::Detail);
    // Qt's default widths cut off the sizes and dates in the dialog's font: the columns are
    // made as wide as their longest entries, and the dialog as wide as the columns.
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(files->font());
        const int padding = metrics.horizontalAdvance(QStringLiteral("MMM"));
        const QLocale locale;
        const int widths[] = {
            metrics.horizontalAdvance(QLatin1Char('M')) * 36,
            metrics.horizontalAdvance(locale.formattedDataSize(1023 * 1024 * 1024 + 900)) + padding,
            metrics.horizontalAdvance(QStringLiteral("HTML 文件夹")) + padding,
            metrics.horizontalAdvance(locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)),
                                                      QLocale::ShortFormat)) +
                padding};
        int total = 0;
        for (int column = 0; column < 4; ++column) {
            files->header()->resizeSection(column, widths[column]);
            total += widths[column];
        }
        // The folder list on the left and the frame take about 240 pixels more.
        dialog.resize(std::max(dialog.width(), total + 260), std::max(dialog.height(), 520));
    }
}

QString ShowFileDialog(QWidget* owner, const FileDialogRequest& request) {
    const bool open = request.mode == FileDialogMode::Open;
    QFileDialog dialog(owner);
    PrepareFileDialog(dialog, request);

    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return QString();
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return QString();
        const QFileInfo info(chosen.first());
        // The dialog itself lets a name in a missing folder (or, on some platforms, a
        // missing file) through; such a choice is refused here and the dialog stays up.
        const bool ok = open ? info.isFile() : QFileInfo(info.absolutePath()).isDir();
        if (ok) return info.absoluteFilePath();
        QMessageBox::warning(
            &dialog, request.title,
            open ? QCoreApplication::translate("quillet::FileDialog", "文件不存在：\n%1")
                       .arg(info.filePath())
                 : QCoreApplication::translate("quillet::FileDialog", "文件夹不存在：\n%1")
                       .arg(info.absolutePath()));
        dialog.selectFile(info.fileName());
    }
}

}  // namespace quillet
