/*
 * Stores a PageChoice as INI key/value pairs through QSettings and builds the PageSettings used
 * for one source. Read starts from a default PageChoice and overwrites a field only when its key
 * holds a usable value. Numbers are range-checked by ReadNumber, and flags keep their default when
 * the key is absent. Write makes the folder, sets every key, syncs, and turns the QSettings status
 * into a translated message; nullopt means success. Read and Write share the key names below, so
 * renaming one makes older files read that field as its default.
 */
#include "app/PageSettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "export/TitleLine.h"

namespace quillet {

namespace {

// The "page/" prefix places every key in one [page] section of the INI file.
constexpr auto kKeyHanziSize = "page/hanziSize";
constexpr auto kKeyPinyinSize = "page/pinyinSize";
constexpr auto kKeyHanziFont = "page/hanziFont";
constexpr auto kKeyLineSpacing = "page/lineSpacing";
constexpr auto kKeyTitleLine = "page/titleLine";
constexpr auto kKeyTitleFromFirstLine = "page/titleFromFirstLine";
constexpr auto kKeyCentred = "page/centred";
constexpr auto kKeyEvenColumns = "page/evenColumns";
constexpr auto kKeyToneColours = "page/toneColours";

// The number under `key` when it is one within [low, high]; else `fallback`.
int ReadNumber(const QSettings& file, const char* key, int low, int high, int fallback) {
    // toInt leaves ok false for a missing key or non-numeric text, so those fall back too. A
    // number outside [low, high] is not clamped: one just above high also gives the fallback.
    bool ok = false;
    const int value = file.value(QLatin1String(key)).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// A missing key gives an invalid QVariant and keeps the fallback. A present one goes through
// QVariant::toBool, so INI text other than empty, "0" or "false" reads as true.
bool ReadFlag(const QSettings& file, const char* key, bool fallback) {
    const QVariant value = file.value(QLatin1String(key));
    return value.isValid() ? value.toBool() : fallback;
}

}  // namespace

// titleLine is taken from the source only when titleFromFirstLine is set. The stored choice itself
// is never changed.
PageSettings SettingsForSource(const PageChoice& choice, std::u16string_view source) {
    PageSettings settings = choice.settings;
    if (choice.titleFromFirstLine) settings.titleLine = FirstLineOf(source);
    return settings;
}

QString PageSettingsFile::DefaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("page-settings.ini"));
}

PageChoice PageSettingsFile::Read() const {
    PageChoice choice;
    // Without a file, every field keeps its default.
    if (!QFileInfo::exists(path_)) return choice;
    const QSettings file(path_, QSettings::IniFormat);
    PageSettings& s = choice.settings;
    s.hanziSize = ReadNumber(file, kKeyHanziSize, PageSettings::kMinSize, PageSettings::kMaxSize,
                             s.hanziSize);
    s.pinyinSize = ReadNumber(file, kKeyPinyinSize, PageSettings::kMinSize, PageSettings::kMaxSize,
                              s.pinyinSize);
    s.lineSpacing = ReadNumber(file, kKeyLineSpacing, PageSettings::kMinSpacing,
                               PageSettings::kMaxSpacing, s.lineSpacing);
    // The font and the title have no range check. A missing key reads as an empty string, which
    // replaces the default rather than keeping it.
    s.hanziFont = file.value(QLatin1String(kKeyHanziFont)).toString().toStdString();
    s.titleLine = file.value(QLatin1String(kKeyTitleLine)).toString().toStdU16String();
    choice.titleFromFirstLine = ReadFlag(file, kKeyTitleFromFirstLine, choice.titleFromFirstLine);
    s.centred = ReadFlag(file, kKeyCentred, s.centred);
    s.evenColumns = ReadFlag(file, kKeyEvenColumns, s.evenColumns);
    s.toneColours = ReadFlag(file, kKeyToneColours, s.toneColours);
    return choice;
}

std::optional<QString> PageSettingsFile::Write(const PageChoice& choice) const {
    // mkpath also succeeds when the folder already exists, so failing here means it could not be
    // made. The message names the folder, not the file.
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return QCoreApplication::translate("quillet::PageSettingsFile", "无法建立文件夹“%1”。")
            .arg(QDir::toNativeSeparators(QFileInfo(path_).absolutePath()));
    QSettings file(path_, QSettings::IniFormat);
    const PageSettings& s = choice.settings;
    file.setValue(QLatin1String(kKeyHanziSize), s.hanziSize);
    file.setValue(QLatin1String(kKeyPinyinSize), s.pinyinSize);
    file.setValue(QLatin1String(kKeyHanziFont), QString::fromStdString(s.hanziFont));
    file.setValue(QLatin1String(kKeyLineSpacing), s.lineSpacing);
    file.setValue(QLatin1String(kKeyTitleLine), QString::fromStdU16String(s.titleLine));
    file.setValue(QLatin1String(kKeyTitleFromFirstLine), choice.titleFromFirstLine);
    file.setValue(QLatin1String(kKeyCentred), s.centred);
    file.setValue(QLatin1String(kKeyEvenColumns), s.evenColumns);
    file.setValue(QLatin1String(kKeyToneColours), s.toneColours);
    // sync writes now, so status() below reports this write rather than a later, silent one.
    file.sync();
    switch (file.status()) {
        case QSettings::NoError:
            return std::nullopt;
        case QSettings::AccessError:
            return QCoreApplication::translate("quillet::PageSettingsFile",
                                               "无法写入页面设置文件“%1”（没有权限或磁盘已满）。")
                .arg(QDir::toNativeSeparators(path_));
        // A format error, and any status not listed, fall through to the format message after the
        // switch.
        case QSettings::FormatError:
            break;
    }
    return QCoreApplication::translate("quillet::PageSettingsFile",
                                       "页面设置文件“%1”的格式不对，无法写入。")
        .arg(QDir::toNativeSeparators(path_));
}

}  // namespace quillet
