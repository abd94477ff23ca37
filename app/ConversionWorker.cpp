#include "app/ConversionWorker.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <new>

#include "app/RichTextBox.h"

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

void ConversionWorker::Start(PassesFn passes, ConversionOptions options,
                             std::function<QString()> readSource, ConvertFn convert) {
    abandon_ = false;
    Discard();
    std::atomic<bool>* abandon = &abandon_;
    Outcome* out = &outcome_;
    run_.setFuture(QtConcurrent::run([passes = std::move(passes), options,
                                      readSource = std::move(readSource), abandon,
                                      convert = std::move(convert), out]() mutable {
        Outcome& outcome = *out;
        const YieldFn yield = [abandon] { return !abandon->load(); };
        try {
            outcome.passes = passes();
            std::u16string text = RichTextBox::CrLfText(readSource());
            std::u16string result = convert(*outcome.passes, options, text, yield);
            if (!abandon->load()) {
                // One copy into the box's string; the engine's buffer goes at once.
                QString shown = QString::fromStdU16String(result);
                result = std::u16string();
                outcome.content = ResultView::Prepare(std::move(shown));
                outcome.source = std::move(text);
                outcome.options = options;
            }
        } catch (const RunAbandoned&) {
            outcome.abandoned = true;
        } catch (const std::bad_alloc&) {
            outcome.failure = tr("内存不足，转换没有完成。待转换内容没有改动。");
        } catch (const std::exception& error) {
            outcome.failure =
                tr("转换没有完成：%1\n待转换内容没有改动。").arg(QString::fromUtf8(error.what()));
        } catch (...) {
            outcome.failure = tr("转换没有完成。待转换内容没有改动。");
        }
    }));
}

}  // namespace quillet
