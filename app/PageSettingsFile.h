#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "export/PageSettings.h"

namespace quillet {

// What 页面设置 sets: the page settings, and whether the title line is the source's first line
// (then settings.titleLine is not used, and the first line is left out of the text under it).
struct PageChoice {
    PageSettings settings;
    bool titleFromFirstLine = false;
    bool operator==(const PageChoice&) const = default;
};

// The settings a page of `source` is made with: the title line filled in from the source when
// the choice says so.
PageSettings SettingsForSource(const PageChoice& choice, std::u16string_view source);

// The window's page settings file: an INI file (QSettings::IniFormat) in the per-user data
// folder, beside the user dictionary. A missing file, a missing key or a value out of range
// reads as the default.
class PageSettingsFile {
  public:
    explicit PageSettingsFile(QString path) : path_(std::move(path)) {}

    // page-settings.ini in the platform's per-user data folder for the program
    // (QStandardPaths::AppDataLocation, where the user dictionary is).
    static QString DefaultPath();

    const QString& Path() const { return path_; }
    PageChoice Read() const;
    // Replaces the file (QSettings writes it through a temporary file); the reason on failure.
    std::optional<QString> Write(const PageChoice& choice) const;

  private:
    QString path_;
};

}  // namespace quillet
