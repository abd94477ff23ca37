/*
 * Keeps the window's user dictionary text in memory in step with its file and carries out each
 * edit as read, change, write. Refresh compares a stamp of existence, size and modification time
 * with the one taken at the last read or write, and reads again only when they differ. Edit always
 * rereads the file, applies a text transformation, writes the result through QSaveFile, and then
 * stores the new stamp and text. Parsing is lazy: Take marks the text unparsed, and Parsed
 * rebuilds the rows on demand. The free functions also serve import, export and the messages about
 * unusable rows.
 */
#include "app/UserDictionaryFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include "app/Chinese.h"

namespace quillet {

namespace {

// Every string here shares one translation context, whichever function asks for it.
QString Tr(const char* text) {
    return QCoreApplication::translate("quillet::UserDictionary", text);
}

// Dictionaries larger than this are refused: a user's own readings are a few thousand lines.
constexpr qint64 kMaxDictionaryBytes = 64 * 1024 * 1024;

// Uses the view's size rather than a terminator, so a view into the middle of a string converts
// correctly.
QString FromU16(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

UserDictionaryFile::UserDictionaryFile(QString path, IsTableChar isTableChar)
    : path_(std::move(path)), isTableChar_(std::move(isTableChar)) {}

QString UserDictionaryFile::DefaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("user-dictionary.txt"));
}

// A missing file gives the default Stamp, so two looks at an absent file compare equal and Refresh
// does not reread it.
UserDictionaryFile::Stamp UserDictionaryFile::StampNow() const {
    const QFileInfo info(path_);
    if (!info.exists()) return Stamp{};
    return Stamp{true, info.size(), info.lastModified()};
}

std::optional<std::u16string> ReadUserDictionaryText(const QString& path, QString& problem) {
    const QFileInfo info(path);
    if (info.isDir()) {
        problem = Tr("这是一个文件夹。");
        return std::nullopt;
    }
    // Checked before opening, so an oversized file is never read into memory. A file of exactly 64
    // MiB still passes.
    if (info.size() > kMaxDictionaryBytes) {
        problem = Tr("文件太大（超过 64 MB），不像是用户词典。");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = ExplainFileError(file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll can return partial data on failure, so the error is checked before the bytes are
    // used.
    if (file.error() != QFileDevice::NoError) {
        problem = ExplainFileError(file.errorString());
        return std::nullopt;
    }
    // Only UTF-8: a line that did not decode could not be written back as it was.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Any invalid byte sequence refuses the whole file, rather than replacing characters that a
    // later write would then change.
    if (decoder.hasError()) {
        problem = Tr("文件不是 UTF-8 编码的文本。请用 UTF-8 保存用户词典。");
        return std::nullopt;
    }
    return text.toStdU16String();
}

std::optional<QString> WriteUserDictionaryText(const QString& path, const std::u16string& text) {
    // Checked first, so a folder at the target's path gets a clear message instead of a failed
    // save.
    if (QFileInfo(path).isDir()) return Tr("这是一个文件夹。");
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder exists, and it creates missing parents, as on a first
    // save into a fresh data folder.
    if (!QDir().mkpath(folder))
        return Tr("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(folder));
    QSaveFile file(path);
    // Never write into the target itself: a failure must leave the earlier file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return ExplainFileError(file.errorString());
    const QByteArray bytes = FromU16(text).toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // The reason is taken before cancelWriting discards the temporary file.
        const QString reason = ExplainFileError(file.errorString());
        file.cancelWriting();
        return reason;
    }
    // commit replaces the target only now. A failure here leaves the earlier file in place.
    if (!file.commit()) return ExplainFileError(file.errorString());
    return std::nullopt;
}

std::optional<std::u16string> UserDictionaryFile::Read(QString& problem) const {
    // A missing file is an empty dictionary, not a failure, and `problem` is left untouched.
    if (!QFileInfo::exists(path_)) return std::u16string();
    return ReadUserDictionaryText(path_, problem);
}

void UserDictionaryFile::Take(std::u16string text, bool parse) {
    text_ = std::move(text);
    // Reset so that Parsed never returns the rows of the previous text.
    parsedNow_ = false;
    if (parse) Parsed();
}

const ParsedUserDictionary& UserDictionaryFile::Parsed() const {
    // Parsed is const but fills the mutable cache: the first call after Take parses, and later
    // calls reuse the result.
    if (!parsedNow_) {
        parsed_ = ParseUserDictionary(text_, isTableChar_);
        parsedNow_ = true;
    }
    return parsed_;
}

bool UserDictionaryFile::Refresh(QString* problem, bool parse) {
    const Stamp now = StampNow();
    // read_ is empty until the first successful read, so the first call always reads.
    if (read_ && *read_ == now) return false;
    QString reason;
    std::optional<std::u16string> text = Read(reason);
    if (!text) {
        if (problem) *problem = reason;
        // read_ and text_ stay as they were, so the next call tries again.
        return false;
    }
    read_ = now;
    Take(std::move(*text), parse);
    return true;
}

std::optional<QString> UserDictionaryFile::Edit(
    const std::function<std::u16string(std::u16string_view)>& change) {
    // The file as it is now, with whatever another program wrote since the last read.
    QString problem;
    // The change works on the text just read rather than text_, so another program's edit is kept.
    // If reading fails, nothing is written.
    std::optional<std::u16string> text = Read(problem);
    if (!text) return problem;
    std::u16string changed = change(*text);
    if (auto failure = WriteUserDictionaryText(path_, changed)) return failure;
    // The stamp taken after the write stops the next Refresh from rereading this program's own
    // write.
    read_ = StampNow();
    Take(std::move(changed), true);
    return std::nullopt;
}

std::optional<QString> UserDictionaryFile::SetRow(const std::u16string& key,
                                                  const std::vector<std::u16string>& syllables) {
    return Edit(
        [&](std::u16string_view text) { return SetUserRow(text, key, syllables, isTableChar_); });
}

std::optional<QString> UserDictionaryFile::RemoveRow(const std::u16string& key) {
    return Edit([&](std::u16string_view text) { return RemoveUserRow(text, key, isTableChar_); });
}

std::optional<QString> UserDictionaryFile::ReplaceRow(
    const std::u16string& oldKey, const std::u16string& key,
    const std::vector<std::u16string>& syllables) {
    return Edit([&](std::u16string_view text) {
        // With the key unchanged, SetUserRow alone keeps the row where it was.
        if (oldKey == key) return SetUserRow(text, key, syllables, isTableChar_);
        return SetUserRow(RemoveUserRow(text, oldKey, isTableChar_), key, syllables, isTableChar_);
    });
}

std::optional<QString> UserDictionaryFile::SetRows(const std::vector<UserRow>& rows) {
    return Edit([&](std::u16string_view text) {
        std::u16string out(text);
        // Each SetUserRow works on the text the previous one produced.
        for (const UserRow& row : rows) out = SetUserRow(out, row.key, row.syllables, isTableChar_);
        return out;
    });
}

QString DescribeRowProblem(const UserRowProblem& problem) {
    switch (problem.fault) {
        case UserRowFault::CountMismatch:
            return Tr("有 %1 个汉字，却有 %2 个拼音").arg(problem.hanzi).arg(problem.syllables);
        case UserRowFault::InvalidSyllable:
            return Tr("“%1”不是拼音音节").arg(FromU16(problem.detail));
        case UserRowFault::UnknownCharacter:
            return Tr("“%1”不是拼音词库里的汉字").arg(FromU16(problem.detail));
        case UserRowFault::KeyTooLong:
            return Tr("词语有 %1 个汉字，最多只能有 %2 个")
                .arg(problem.hanzi)
                .arg(kMaxUserKeyHanzi);
    }
    // Reached only for a fault value outside the listed enumerators.
    return Tr("无法识别");
}

QString DescribeSkippedLines(const QString& path, const std::vector<UserRowProblem>& problems) {
    constexpr std::size_t kListed = 10;
    QString message = Tr("用户词典“%1”里有 %2 行无法使用，已跳过（其余的词照常使用，"
                         "这些行在文件里保留不动）：")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(problems.size());
    // With 13 problems, lines are listed for the first 10, followed by "……还有 3 行。".
    for (std::size_t i = 0; i < problems.size() && i < kListed; ++i) {
        message += QLatin1Char('\n') +
                   Tr("第 %1 行：%2").arg(problems[i].line).arg(DescribeRowProblem(problems[i]));
    }
    if (problems.size() > kListed) {
        message += QLatin1Char('\n') + Tr("……还有 %1 行。").arg(problems.size() - kListed);
    }
    return message;
}

}  // namespace quillet
