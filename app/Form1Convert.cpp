// The convert command: the busy state around a run on the worker, and the result.
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <utility>

#include "app/AnimatedImage.h"
#include "app/Form1.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "engine/ConversionRun.h"

namespace quillet {

void Form1::Command1_Click() {
    // One run at a time: a press while a run is in progress is ignored, and so is the click
    // that ends a press made during a run, however late it arrives. Nothing starts while a
    // file is being read or a long paste built into the source box.
    const bool pressedDuringRun = std::exchange(pressedDuringRun_, false);
    if (converting_ || pressedDuringRun || importing_ || text4->Pasting()) return;
    if (!PrepareConversion()) return;
    if (!dictionaryProblems_.isEmpty() || !Passes) {
        ShowMessage(QStringLiteral("拼音词库无法载入，不能转换。\n\n") +
                    dictionaryProblems_.join(QLatin1Char('\n')));
        return;
    }
    converting_ = true;
    for (QWidget* control : std::initializer_list<QWidget*>{Combo1, Combo2, Combo3, Text3}) {
        control->setEnabled(false);
    }
    text4->SetEnabled(false);
    StartConversion();
    SetBusy(true);
    StartConversionWorker();
}

bool Form1::PrepareConversion() {
    std::u16string count = Text3->text().toStdU16String();
    // The count is normalised whatever the source; the source box's text is empty exactly
    // when its content is, and is read on the run's thread (StartConversionWorker).
    quillet::PrepareConversion(count, std::u16string_view());
    const bool hasSource = !text4->document()->isEmpty();
    const QString normalised = QString::fromStdU16String(count);
    if (normalised != Text3->text()) Text3->setText(normalised);
    return hasSource;
}

void Form1::StartConversion() {
    // StartConversionWorker's run reads WorkText from the locked source box on its own
    // thread.
}

void Form1::StartConversionWorker() {
    const ConversionOptions options =
        ReadConversionOptions({.ToneStyle = Combo1->currentText().toStdU16String(),
                               .DisplayMode = Combo2->currentText().toStdU16String(),
                               .LetterCase = Combo3->currentText().toStdU16String(),
                               .ItemsPerLine = Text3->text().toStdU16String()});
    // The window does not touch WorkText, SourceText or the dictionary until the run has
    // ended, and waits for it before it goes away. The source box is locked until then: its
    // content is neither edited nor replaced, and the window's thread only reads it (to
    // paint), so the run may copy it out.
    RichTextBox* source = text4;
    runOptions_ = options;
    worker_.Start(
        *Passes, options,
        [this, source]() -> std::u16string_view {
            WorkText = RichTextBox::CrLfText(source->RawText());
            SourceText = WorkText;
            return WorkText;
        },
        environment_.convert);
}

void Form1::ConversionDone() {
    ConversionWorker::Outcome outcome = worker_.TakeOutcome();
    // The result lives in the result box only; the run's copies of the source go first, so
    // that the result box's release of the old text hands their pages back too.
    // The source of a run that gave a result is kept (one copy) for the printout and the
    // web page.
    SourceText = std::u16string();
    if (outcome.content && !outcome.abandoned) {
        last_.reset();
        last_ = std::make_shared<const LastConversion>(
            LastConversion{std::exchange(WorkText, std::u16string()), runOptions_});
    }
    WorkText = std::u16string();
    // A result that arrives after the window has closed is dropped. A new result opens at
    // its start, top-left.
    if (outcome.content && !shutDown_) text5->SetPrepared(std::move(*outcome.content));
    // Presses and keys that the user made while the window was busy taking the result in
    // wait in the queue; they are handled now, while the run still counts as going, so that
    // none of them starts a second run.
    QGuiApplication::sync();
    for (QWidget* control : std::initializer_list<QWidget*>{Combo1, Combo2, Combo3, Text3}) {
        control->setEnabled(true);
    }
    text4->SetEnabled(true);
    SetBusy(false);
    converting_ = false;
    if (!outcome.failure.isEmpty() && !outcome.abandoned && !shutDown_) {
        ShowMessage(outcome.failure);
    }
    emit ConversionEnded();
}

void Form1::SetBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{a_jd, a_jd1, a_jd2, Frame3, Frame4, Frame5}) {
        w->setVisible(busy);
    }
}

}  // namespace quillet
