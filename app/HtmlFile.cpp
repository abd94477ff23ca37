/*
 * Streams a conversion straight into a ruby web page. AnnotatedStream sends its runs through the
 * corrections and first-line wrappers to RubyHtmlWriter, whose UTF-8 output goes to a QSaveFile.
 * The first write error is kept in `problem`. That one variable stops further writes and, through
 * the yield callback, halts the conversion. The file is committed only when no problem was
 * recorded.
 */
#include "app/HtmlFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <new>

#include "app/Chinese.h"
#include "engine/AnnotatedStream.h"
#include "engine/Yield.h"
#include "export/RubyHtml.h"
#include "export/TitleLine.h"

namespace quillet {

std::optional<QString> WriteRubyHtmlFile(const QString& path, const MarkingPasses& passes,
                                         const ConversionOptions& options,
                                         std::u16string_view source, std::u16string_view title,
                                         const Corrections* corrections, const PageChoice& page) {
    if (QFileInfo(path).isDir())
        return QCoreApplication::translate("quillet::HtmlFile", "这是一个文件夹。");
    QSaveFile file(path);
    // Never write into the target itself: a failure must leave an earlier file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return ExplainFileError(file.errorString());
    std::optional<QString> problem;
    const PageSettings settings = SettingsForSource(page, source);
    try {
        RubyHtmlWriter writer(
            [&file, &problem](std::string_view utf8) {
                // After the first failed write every later chunk is dropped, so the reason kept is
                // the first one.
                if (problem) return;
                const auto size = static_cast<qint64>(utf8.size());
                if (file.write(utf8.data(), size) != size) {
                    problem = ExplainFileError(file.errorString());
                }
            },
            settings.titleLine.empty() ? title : std::u16string_view(settings.titleLine), settings);
        AnnotatedStream::Sink put = [&writer](std::span<const AnnotatedRun> runs) {
            writer.Put(runs);
        };
        if (page.titleFromFirstLine) put = WithoutFirstLine(std::move(put));
        // A failed write stops the conversion at its next yield.
        AnnotatedStream stream(passes, options, WithCorrections(corrections, std::move(put)),
                               [&problem] { return !problem; });
        stream.Feed(source);
        stream.Finish();
        // Reached only when the stream ran to its end; the writer's closing output can still fail,
        // which the check below catches.
        writer.Finish();
    } catch (const RunAbandoned&) {
        // `problem` says why.
    } catch (const std::bad_alloc&) {
        problem = QCoreApplication::translate("quillet::HtmlFile", "内存不足。");
    }
    if (problem) {
        // Discards the temporary file, leaving whatever stood at `path` untouched.
        file.cancelWriting();
        return problem;
    }
    if (!file.commit()) return ExplainFileError(file.errorString());
    return std::nullopt;
}

}  // namespace quillet
