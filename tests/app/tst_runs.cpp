// The convert command's run as the user meets it: one run at a time however late a second
// press comes, closing the window in the middle of a run, and where a new result opens.
//
// The controls are reached by their object names. Most runs use a stand-in converter that
// the test holds or releases, so that a press or a close lands at a known moment.
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/MainWindow.h"
#include "app/RichTextBox.h"
#include "app/TextBox.h"

using quillet::MainWindow;

namespace {

// A converter that counts its runs and, until released, keeps yielding (so that a close
// abandons it) or, when `ignoresAbandon`, works on without yielding for two seconds.
struct StandIn {
    std::atomic<int> runs{0};
    std::atomic<bool> released{false};
    bool ignoresAbandon = false;
    std::u16string received;  // the text of the last run

    MainWindow::ConvertFn Converter(const std::shared_ptr<StandIn>& self) {
        return [self](const quillet::MarkingPasses&, const quillet::ConversionOptions&,
                      std::u16string_view work, const quillet::YieldFn& yield) -> std::u16string {
            self->received = work;
            ++self->runs;
            if (self->ignoresAbandon) {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                return u"Zhōng";
            }
            while (!self->released) {
                if (!yield()) throw quillet::RunAbandoned();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return u"Zhōng";
        };
    }
};

// A press or a release of the button, as the window system delivers it: queued, handled
// when the event loop next runs.
void Post(QPushButton* button, QEvent::Type type, bool byKey) {
    const bool press = type == QEvent::MouseButtonPress;
    if (byKey) {
        QCoreApplication::postEvent(
            button, new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space,
                                  Qt::NoModifier, QStringLiteral(" ")));
        return;
    }
    const QPointF at = QRectF(button->rect()).center();
    QCoreApplication::postEvent(
        button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}
void PostPress(QPushButton* button, bool byKey) { Post(button, QEvent::MouseButtonPress, byKey); }
void PostRelease(QPushButton* button, bool byKey) {
    Post(button, QEvent::MouseButtonRelease, byKey);
}

}  // namespace

class RunsTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir folder_;
    std::shared_ptr<StandIn> standIn_;
    std::unique_ptr<MainWindow> form_;

    void MakeForm(bool standIn) {
        MainWindow::Environment environment;
        environment.programFolder = [path = folder_.path()] { return path; };
        if (standIn) environment.convert = standIn_->Converter(standIn_);
        form_ = std::make_unique<MainWindow>(std::move(environment));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    template <typename T>
    T* Control(const char* name) {
        return form_->findChild<T*>(QLatin1String(name));
    }
    QPushButton* ConvertButton() { return Control<QPushButton>("convertButton"); }
    quillet::TextBox* Box(const char* name) {
        return dynamic_cast<quillet::TextBox*>(Control<QWidget>(name));
    }

  private slots:
    void init() {
        QVERIFY(folder_.isValid());
        standIn_ = std::make_shared<StandIn>();
    }
    void cleanup() {
        standIn_->released = true;
        form_.reset();
    }

    // When the press and the release reach the window: 0 while the run goes on, 1 queued
    // behind the finished run (as while the window is busy taking a big result in), 2 after
    // the run has ended.
    void oneRunAtATime_data() {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("released");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click during the run") << 0 << 0 << false;
        QTest::newRow("click queued behind the result") << 1 << 1 << false;
        QTest::newRow("Space queued behind the result") << 1 << 1 << true;
        QTest::newRow("press during the run, release after it") << 0 << 2 << false;
    }
    void oneRunAtATime() {
        QFETCH(int, pressed);
        QFETCH(int, released);
        QFETCH(bool, byKey);
        MakeForm(true);
        Box("sourceBox")->SetText(QStringLiteral("中"));
        QSignalSpy ended(form_.get(), &MainWindow::ConversionEnded);
        ConvertButton()->click();
        QTRY_COMPARE(standIn_->runs.load(), 1);

        for (int moment = 0; moment < 3; ++moment) {
            if (moment == 1) {
                // The run ends while the window's thread is held up.
                standIn_->released = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            if (pressed == moment) PostPress(ConvertButton(), byKey);
            if (released == moment) PostRelease(ConvertButton(), byKey);
            if (moment == 0) QTest::qWait(50);
            if (moment == 1) QVERIFY(ended.wait(10000));
            if (moment == 2) QTest::qWait(300);
        }
        QCOMPARE(standIn_->runs.load(), 1);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!form_->IsConverting());
        QCOMPARE(Box("resultBox")->Text(), QStringLiteral("Zhōng"));

        // Once the run is over, a press starts the next one.
        PostPress(ConvertButton(), byKey);
        PostRelease(ConvertButton(), byKey);
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(standIn_->runs.load(), 2);
    }

    // Closing never waits for the run: the window goes at once, its files with it, and the
    // run ends on its own, leaving the result box and the messages untouched.
    void closeDuringRun_data() {
        QTest::addColumn<bool>("ignoresAbandon");
        QTest::newRow("run that yields") << false;
        QTest::newRow("run busy for two seconds") << true;
    }
    void closeDuringRun() {
        QFETCH(bool, ignoresAbandon);
        standIn_->ignoresAbandon = ignoresAbandon;
        MakeForm(true);
        Box("sourceBox")->SetText(QStringLiteral("中"));
        Box("resultBox")->SetText(QStringLiteral("earlier result"));
        QSignalSpy ended(form_.get(), &MainWindow::ConversionEnded);
        QSignalSpy closed(form_.get(), &MainWindow::Closed);
        ConvertButton()->click();
        QTRY_COMPARE(standIn_->runs.load(), 1);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(form_->close());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!form_->isVisible());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!QFile::exists(form_->AnimationFilePath()));
        QVERIFY(!QFile::exists(form_->SkinFilePath()));

        QVERIFY(ended.wait(10000));
        QVERIFY(!form_->IsConverting());
        QCOMPARE(Box("resultBox")->Text(), QStringLiteral("earlier result"));
        QVERIFY(form_->LastMessage().isEmpty());
        QVERIFY(!form_->findChild<QMessageBox*>());
    }

    // The run converts the source box's text with CR LF line breaks, also for a line break
    // typed with Shift+Enter, though the window hands the text over before the breaks are
    // written out.
    void runReceivesTheBoxText() {
        MakeForm(true);
        standIn_->released = true;
        auto* sourceBox = Control<QPlainTextEdit>("sourceBox");
        Box("sourceBox")->SetText(QStringLiteral("\n中\r\n国\r人\n"));
        sourceBox->moveCursor(QTextCursor::End);
        QTest::keyClicks(sourceBox, QStringLiteral("x"));
        QTest::keyClick(sourceBox, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(sourceBox, QStringLiteral("ab"));
        const std::u16string expected = u"\r\n中\r\n国\r\n人\r\nx\r\nab";
        QCOMPARE(Box("sourceBox")->Text().toStdU16String(), expected);
        QSignalSpy ended(form_.get(), &MainWindow::ConversionEnded);
        ConvertButton()->click();
        QVERIFY(ended.wait(10000));
        QVERIFY(standIn_->received == expected);
    }

    // A new result opens at its start, wherever the previous one was scrolled to.
    void newResultOpensAtTopLeft() {
        MakeForm(false);
        QString source;
        for (int line = 0; line < 400; ++line) {
            source += QStringLiteral("中华人民共和国成立于一九四九年，首都是北京。\n");
        }
        auto* resultBox = Control<QAbstractScrollArea>("resultBox");
        for (int run = 0; run < 2; ++run) {
            Box("sourceBox")->SetText(source);
            QSignalSpy ended(form_.get(), &MainWindow::ConversionEnded);
            ConvertButton()->click();
            QVERIFY(ended.wait(60000));
            QTest::qWait(50);
            QVERIFY(resultBox->verticalScrollBar()->maximum() > 0);
            QCOMPARE(resultBox->verticalScrollBar()->value(), 0);
            QCOMPARE(resultBox->horizontalScrollBar()->value(), 0);
            if (auto* edit = qobject_cast<QPlainTextEdit*>(resultBox)) {
                QCOMPARE(edit->textCursor().position(), 0);
            }

            // Scrolled to the end, with the caret there too, before the next, shorter run.
            if (auto* edit = qobject_cast<QPlainTextEdit*>(resultBox)) {
                edit->moveCursor(QTextCursor::End);
            }
            resultBox->verticalScrollBar()->setValue(resultBox->verticalScrollBar()->maximum());
            resultBox->horizontalScrollBar()->setValue(resultBox->horizontalScrollBar()->maximum());
            source.truncate(source.size() / 2);
        }
    }
};

QTEST_MAIN(RunsTest)
#include "tst_runs.moc"
