#include "app/Chinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <cerrno>
#include <cstring>

namespace quillet {

bool SetUpApplication() {
    static const bool loaded = [] {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // Settings go below /dev/null, where no folder can be made: Qt's widgets that keep
        // state between runs find nothing there and cannot write anything.
        const QString nowhere = QStringLiteral("/dev/null/quillet");
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, nowhere);
        }
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            qWarning(
                "quillet: Qt's Chinese translations (qtbase_zh_CN.qm) are not installed; "
                "Qt's own texts stay in English");
            delete translator;
            return false;
        }
        QCoreApplication::installTranslator(translator);
        return true;
    }();
    return loaded;
}

QString ExplainFileError(const QString& reason) {
    // Qt words a few reasons itself (and translates them); the others are the C library's.
    static const struct {
        int code;
        const char* qtWords;
        const char* chinese;
    } kKnown[] = {
        {EACCES, "Permission denied", QT_TRANSLATE_NOOP("quillet::FileErrors", "没有权限")},
        {EPERM, nullptr, QT_TRANSLATE_NOOP("quillet::FileErrors", "没有权限")},
        {ENOENT, "No such file or directory",
         QT_TRANSLATE_NOOP("quillet::FileErrors", "文件或文件夹不存在")},
        {ENOTDIR, nullptr, QT_TRANSLATE_NOOP("quillet::FileErrors", "路径中有一段不是文件夹")},
        {EISDIR, nullptr, QT_TRANSLATE_NOOP("quillet::FileErrors", "这是一个文件夹")},
        {ENOSPC, "No space left on device", QT_TRANSLATE_NOOP("quillet::FileErrors", "磁盘已满")},
#ifdef EDQUOT  // not in Windows' C library
        {EDQUOT, nullptr, QT_TRANSLATE_NOOP("quillet::FileErrors", "超出了磁盘配额")},
#endif
        {EROFS, nullptr, QT_TRANSLATE_NOOP("quillet::FileErrors", "文件系统是只读的")},
        {EFBIG, nullptr, QT_TRANSLATE_NOOP("quillet::FileErrors", "文件太大")},
    };
    for (const auto& known : kKnown) {
        const QString chinese = QCoreApplication::translate("quillet::FileErrors", known.chinese);
        const QString system = QString::fromLocal8Bit(std::strerror(known.code));
        if (!system.isEmpty() && reason.contains(system, Qt::CaseInsensitive)) {
            return QStringLiteral("%1（%2）").arg(chinese, reason);
        }
        if (!known.qtWords) continue;
        const QString english = QString::fromLatin1(known.qtWords);
        if (reason.contains(english, Qt::CaseInsensitive)) {
            return QStringLiteral("%1（%2）").arg(chinese, reason);
        }
        const QString translated = QCoreApplication::translate("QIODevice", known.qtWords);
        if (translated != english && reason.contains(translated)) {
            return QStringLiteral("%1（%2）")
                .arg(chinese, QString(reason).replace(translated, english));
        }
    }
    return reason;
}

}  // namespace quillet
