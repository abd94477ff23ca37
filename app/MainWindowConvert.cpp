// The convert command: the busy state around a run on the worker, and the result.
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <utility>

#include "app/AnimatedImage.h"
#include "app/MainWindow.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "app/UserDictionaryFile.h"
#include "engine/ConversionOptions.h"
#include "engine/NameReading.h"
#include "tables/ShippedTables.h"

namespace quillet {

void MainWindow::convert() { StartConversion(false); }

void MainWindow::convertNames() { StartConversion(true); }

void MainWindow::StartConversion(bool names) {
    // One run at a time: a press while a run is in progress is ignored, and so is the click
    // that ends a press made during a run, however late it arrives. Nothing starts while a
    // file is being read or a long paste built into the source box.
    const bool pressedDuringRun = std::exchange(pressedDuringRun_, false);
    if (converting_ || pressedDuringRun || importing_ || sourceBox_->Pasting()) return;
    // The count box is normalised whatever the source.
    const std::int32_t count = ReadCount();
    if (sourceBox_->document()->isEmpty()) return;
    if (!dictionaryProblems_.isEmpty() || !passes_) {
        ShowMessage(tr("拼音词库无法载入，不能转换。\n\n") +
                    dictionaryProblems_.join(QLatin1Char('\n')));
        return;
    }
    const std::vector<SurnameRow>* surnames = nullptr;
    if (names) {
        std::string error;
        surnames = OpenShippedSurnames(&error);
        if (!surnames) {
            ShowMessage(tr("姓氏表无法载入，不能按姓名转换。\n\n") + QString::fromStdString(error));
            return;
        }
    }
    ConversionOptions options = ReadOptions(count);
    // The user dictionary's rows, read again when the file changed, go in front of the tables.
    ConversionWorker::PassesFn runPasses = UserRowPasses();
    runNames_.reset();
    if (surnames) {
        // A row of the user dictionary, as UserRowPasses just read it, wins over the surname
        // table as it wins over the tables.
        runNames_ = std::make_shared<const NameReading>(*surnames, UserDictionary()->Parsed().rows);
        options.Names = runNames_.get();
    }
    converting_ = true;
    for (QWidget* control :
         std::initializer_list<QWidget*>{toneList_, displayList_, caseList_, countBox_}) {
        control->setEnabled(false);
    }
    sourceBox_->SetEnabled(false);
    SetBusy(true);
    // The worker reads the locked source box on its own thread and converts that copy;
    // ConversionDone takes the result.
    RichTextBox* source = sourceBox_;
    worker_.Start(
        std::move(runPasses), options, [source] { return source->RawText(); },
        environment_.convert);
}

// The count of the count box. A count of 0 writes "1" into the box and counts 1, so a run
// never divides by 0.
std::int32_t MainWindow::ReadCount() {
    const std::int32_t count = ParseCount(countBox_->text().toStdU16String());
    if (count != 0) return count;
    countBox_->setText(QStringLiteral("1"));
    return 1;
}

// The values that the lists' chosen items carry, and the count.
ConversionOptions MainWindow::ReadOptions(std::int32_t count) const {
    ConversionOptions options;
    options.ToneStyle = toneList_->currentData().value<Tone>();
    options.DisplayMode = displayList_->currentData().value<Display>();
    options.LetterCase = caseList_->currentData().value<Casing>();
    options.ItemsPerLine = count;
    return options;
}

void MainWindow::ConversionDone() {
    ConversionWorker::Outcome outcome = worker_.TakeOutcome();
    UserRowsMade(outcome.passes);
    // The source of a run that gave a result is kept for the printout and the web page; the
    // previous one goes first, so that the result box's release of the old text hands its
    // pages back too.
    if (outcome.content && !outcome.abandoned) {
        last_.reset();
        last_ = std::make_shared<const LastConversion>(
            LastConversion{std::move(outcome.source), outcome.options, outcome.passes,
                           outcome.options.Names ? runNames_ : nullptr});
    }
    // A result that arrives after the window has closed is dropped. A new result opens at
    // its start, top-left.
    if (outcome.content && !shutDown_) {
        resultBox_->SetPrepared(std::move(*outcome.content));
        NewResult();
    }
    // Presses and keys that the user made while the window was busy taking the result in
    // wait in the queue; they are handled now, while the run still counts as going, so that
    // none of them starts a second run.
    QGuiApplication::sync();
    for (QWidget* control :
         std::initializer_list<QWidget*>{toneList_, displayList_, caseList_, countBox_}) {
        control->setEnabled(true);
    }
    sourceBox_->SetEnabled(true);
    SetBusy(false);
    converting_ = false;
    if (!outcome.failure.isEmpty() && !outcome.abandoned && !shutDown_) {
        ShowMessage(outcome.failure);
    }
    emit ConversionEnded();
}

void MainWindow::SetBusy(bool busy) {
    for (std::size_t i = 0; i < progressStrip_.size(); ++i) {
        progressAnimations_[i]->setVisible(busy);
        progressStrip_[i]->setVisible(busy);
    }
}

}  // namespace quillet
