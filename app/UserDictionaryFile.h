#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/UserDictionary.h"

namespace quillet {

// The window's user dictionary file (dictionary/UserDictionary.h gives its format). It is read
// only when asked and only when it exists, and written only by the edits below, each of which
// reads the file afresh, makes its change on what it found (so a change another program made
// since the last read is kept) and replaces the file through a temporary file in the same
// folder (QSaveFile). Every edit keeps the file's comments, order and lines that are not rows.
class UserDictionaryFile {
  public:
    // `isTableChar`: the characters a key may hold (MarkingPasses::ReadsChar).
    UserDictionaryFile(QString path, IsTableChar isTableChar);

    // user-dictionary.txt in the platform's per-user data folder for the program
    // (QStandardPaths::AppDataLocation: ~/.local/share/Quillet on Linux, %APPDATA%\Quillet on
    // Windows).
    static QString DefaultPath();

    const QString& Path() const { return path_; }
    bool ReadsChar(char32_t c) const { return isTableChar_(c); }

    // Reads the file when it has changed on disk (its time or size) since the last read, or
    // was never read; a missing file is an empty dictionary. Returns true when it was read
    // (or has gone), false when nothing changed; `problem` says why a file that is there
    // could not be read (the last good reading is kept). Without `parse` the rows are read
    // from the text only when Parsed() is asked for them.
    bool Refresh(QString* problem = nullptr, bool parse = true);

    const std::u16string& Text() const { return text_; }
    const ParsedUserDictionary& Parsed() const;

    // The edits; each returns the reason on failure, when the file is left as it was.
    std::optional<QString> SetRow(const std::u16string& key,
                                  const std::vector<std::u16string>& syllables);
    std::optional<QString> RemoveRow(const std::u16string& key);
    // The row of `oldKey` becomes the row of `key` (in its place when the key stays).
    std::optional<QString> ReplaceRow(const std::u16string& oldKey, const std::u16string& key,
                                      const std::vector<std::u16string>& syllables);
    // Sets every row of `rows`, in order (the import of another dictionary file).
    std::optional<QString> SetRows(const std::vector<UserRow>& rows);

  private:
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    Stamp StampNow() const;
    // Reads and decodes the file; nothing, with the reason, when it cannot be read.
    std::optional<std::u16string> Read(QString& problem) const;
    std::optional<QString> Edit(const std::function<std::u16string(std::u16string_view)>& change);
    void Take(std::u16string text, bool parse);

    QString path_;
    IsTableChar isTableChar_;
    std::optional<Stamp> read_;  // as the file was when last read or written
    std::u16string text_;
    mutable ParsedUserDictionary parsed_;
    mutable bool parsedNow_ = false;  // parsed_ is of text_
};

// Reads a dictionary file other than the window's (for 导入); the reason when it cannot.
std::optional<std::u16string> ReadUserDictionaryText(const QString& path, QString& problem);

// Writes `text` to `path` through a temporary file (for 导出 and the edits).
std::optional<QString> WriteUserDictionaryText(const QString& path, const std::u16string& text);

// A problem of a row in Chinese, without the file and line: "有 3 个汉字，却有 2 个拼音".
QString DescribeRowProblem(const UserRowProblem& problem);

// The lines skipped in a dictionary file, for a message: the file, then one line a problem
// (the first ten, and how many more there are).
QString DescribeSkippedLines(const QString& path, const std::vector<UserRowProblem>& problems);

}  // namespace quillet
