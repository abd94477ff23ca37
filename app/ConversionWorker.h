#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ResultView.h"
#include "engine/ConversionOptions.h"
#include "engine/MarkingPasses.h"
#include "engine/Yield.h"

namespace quillet {

// Runs one conversion off the window's thread, so that painting, the progress animation and
// the close button keep working, and prepares the result for the result box there too.
// One run at a time: Start is only called once the previous run has finished.
class ConversionWorker : public QObject {
    Q_OBJECT
  public:
    using ConvertFn = std::function<std::u16string(const MarkingPasses&, const ConversionOptions&,
                                                   std::u16string_view, const YieldFn&)>;
    // Gives the passes of a run, on the worker thread (building them may take a while).
    using PassesFn = std::function<std::shared_ptr<const MarkingPasses>()>;

    // How a run ended. `content` is the result, indexed for the result box, and `source` the
    // text it was converted from (CR LF line breaks), with the run's `options`; both are
    // missing when the run failed or was abandoned. `passes` are the run's, once they were
    // made.
    struct Outcome {
        std::optional<ResultView::Content> content;
        std::u16string source;
        ConversionOptions options;
        std::shared_ptr<const MarkingPasses> passes;
        bool abandoned = false;
        QString failure;  // a message for the user when the run failed
    };

    explicit ConversionWorker(QObject* parent = nullptr);
    // Abandons a run in progress and waits for it.
    ~ConversionWorker() override;

    // Converts the source box's raw text (RichTextBox::RawText), which `readSource` reads on
    // the worker thread, with `convert`, the passes that `passes` gives there, and `options`:
    // making the passes, reading a long document, the line breaks becoming CR LF and the
    // indexing of the result all happen there, not in the window's thread. The box stays
    // locked until Finished, so the window's thread only reads its document meanwhile.
    void Start(PassesFn passes, ConversionOptions options, std::function<QString()> readSource,
               ConvertFn convert);
    // Asks a run in progress to stop at its next yield.
    void Abandon() { abandon_ = true; }
    // Returns once no run is in progress.
    void Wait() { run_.waitForFinished(); }
    // The outcome of the run that has finished; the worker forgets it.
    Outcome TakeOutcome();

  signals:
    // The run has ended (done, failed or abandoned); TakeOutcome tells how.
    void Finished();

  private:
    void Discard();

    std::atomic<bool> abandon_{false};
    // Written by the run, read by the window's thread once the run has finished.
    Outcome outcome_;
    QFutureWatcher<void> run_;
};

}  // namespace quillet
