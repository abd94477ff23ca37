#include "app/ConversionWorker.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <new>

namespace quillet {

ConversionWorker::ConversionWorker(QObject* parent) : QObject(parent) {
    connect(&run_, &QFutureWatcher<void>::finished, this, &ConversionWorker::Finished);
}

ConversionWorker::~ConversionWorker() {
    abandon_ = true;
    run_.waitForFinished();
    Discard();
}

void ConversionWorker::Discard() { outcome_ = Outcome(); }

ConversionWorker::Outcome ConversionWorker::TakeOutcome() {
    Outcome outcome = std::move(outcome_);
    outcome_ = Outcome();
    return outcome;
}

void ConversionWorker::Start(const MarkingPasses& passes, const ConversionOptions& options,
                             TakeWorkFn takeWork, ConvertFn convert) {
    abandon_ = false;
    Discard();
    const MarkingPasses* p = &passes;
    std::atomic<bool>* abandon = &abandon_;
    Outcome* out = &outcome_;
    run_.setFuture(QtConcurrent::run(
        [p, options, takeWork = std::move(takeWork), abandon, convert = std::move(convert), out] {
            Outcome& outcome = *out;
            const YieldFn yield = [abandon] { return !abandon->load(); };
            try {
                const std::u16string_view work = takeWork();
                std::optional<std::u16string> result = convert(*p, options, work, yield);
                if (result && !abandon->load()) {
                    // One copy into the box's string; the engine's buffer goes at once.
                    QString text = QString::fromStdU16String(*result);
                    result.reset();
                    outcome.content = ResultView::Prepare(std::move(text));
                }
            } catch (const RunAbandoned&) {
                outcome.abandoned = true;
            } catch (const std::bad_alloc&) {
                outcome.failure = QStringLiteral("内存不足，转换没有完成。待转换内容没有改动。");
            } catch (const std::exception& error) {
                outcome.failure = QStringLiteral("转换没有完成：%1\n待转换内容没有改动。")
                                      .arg(QString::fromUtf8(error.what()));
            } catch (...) {
                outcome.failure = QStringLiteral("转换没有完成。待转换内容没有改动。");
            }
        }));
}

}  // namespace quillet
