// quillet_window_bench's big-text cases (not built on Windows): drives the real window through
// conversions of big texts, under the platform it is started on, and prints one line of
// figures per case so that versions can be compared:
//
//   quillet_window_bench --text FILE [--cases NAME,...] [--convert PATH]
//   quillet_window_bench --launch RUNS
//   quillet_window_bench --print FILE
//
//   window-bench case=1m chars=1000000 layout=pinyin-hanzi per_line=10 result_ms=… max_gap_ms=…
//   before_rss_mb=… peak_rss_mb=… after_rss_mb=… close_ms=…
//
// Cases (all by default): 1m, 1,000,000 characters pasted, pinyin with hanzi, 10 per line;
// 16mb, a 16 MB UTF-8 file imported through 导入Txt, pinyin with hanzi, 1 per line; 1m-pinyin,
// as 1m in pinyin only; 1m-x10, as 1m converted ten times in a row (result_ms is the
// slowest of the ten).
//
// FILE is UTF-8 prose; each case's text repeats it to the case's size. Each case runs in a
// fresh window in a fresh process (the program starts itself again with --run-case), so
// that one case's memory does not colour the next. Afterwards quillet-convert converts the
// same texts with the same options ("convert-bench" lines), for comparison.
//
//   result_ms      press of 转换 to the result shown: the first turn of the event loop after
//                  the first paint of the window that follows the end of the run
//   max_gap_ms     the longest time between two turns of the event loop, from the paste or
//                  the import to the (last) result shown
//   before_rss_mb  resident memory just before the (first) press
//   peak_rss_mb    the peak of resident memory from the press to after_rss_mb
//   after_rss_mb   resident memory 2 s after the (last) result is shown
//   close_ms       from a close request in the middle of one more run (halfway to where the
//                  previous run ended) to the window hidden
//
// The parent adds "window-bench-exit" lines: the time from the close request to the end of
// the process.
//
// --print prints FILE's text as the window does, each case in a fresh process: print100k,
// FILE cut (or repeated) to 100,000 characters, converted, then 打印… (the preview lays out
// every page); pdf16mb, FILE repeated to 16 MB of UTF-8, converted, then 打印… and printed at
// once to a PDF file from the preview:
//
//   window-bench case=print100k chars=… preview_ms=… max_gap_ms=… peak_rss_mb=… after_rss_mb=…
//   window-bench case=pdf16mb chars=… pdf_ms=… max_gap_ms=… before_rss_mb=… peak_rss_mb=…
//   after_rss_mb=…
//
//   preview_ms     打印… to the preview showing its first page
//   pdf_ms         the print button to the PDF file written
//   max_gap_ms     the longest time between two turns of the event loop, from 打印… to the
//                  last page laid out (print100k) or the PDF written (pdf16mb)
//   before_rss_mb  resident memory before 打印…, peak_rss_mb its peak from there on, and
//                  after_rss_mb 2 s after the preview is closed
//
// --launch starts the window RUNS times, each in a fresh process, and prints the time from
// starting the process to the first expose of the shown window, with the times at which the
// process entered main, had its QApplication and had built the window, then the median:
//
//   window-bench-launch run=1 launch_ms=… main_ms=… app_ms=… window_ms=…
//   window-bench-launch runs=7 median_launch_ms=…
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "WindowCommands.h"
#include "app/MainWindow.h"
#include "app/PrintPreview.h"
#include "app/RunWindow.h"

extern char** environ;

namespace {

using quillet::MainWindow;

enum class Feed { Paste, Import };

struct Case {
    const char* name;
    Feed feed;
    qint64 size;  // characters for a paste, bytes of UTF-8 for an import
    bool hanzi;   // pinyin with hanzi, or pinyin only
    int perLine;
    int runs;  // runs in a row before the closing run
};

constexpr qint64 kMillion = 1000000;
constexpr Case kCases[] = {
    {"1m", Feed::Paste, kMillion, true, 10, 1},
    {"16mb", Feed::Import, 16 * 1024 * 1024, true, 1, 1},
    {"1m-pinyin", Feed::Paste, kMillion, false, 10, 1},
    {"1m-x10", Feed::Paste, kMillion, true, 10, 10},
};

const Case* FindCase(const QString& name) {
    for (const Case& c : kCases) {
        if (name == QLatin1String(c.name)) return &c;
    }
    return nullptr;
}

const char* LayoutName(const Case& c) { return c.hanzi ? "pinyin-hanzi" : "pinyin"; }

// A field of /proc/self/status in kB, or -1.
long long StatusKb(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return -1;
    char line[256];
    long long kb = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::atoll(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

long long Mb(long long kb) { return kb < 0 ? -1 : (kb + 512) / 1024; }

// Resets the kernel's peak resident size (VmHWM) of this process.
bool ResetPeakRss() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

// Samples the resident size every few milliseconds, for kernels where VmHWM cannot be reset.
class RssSampler {
  public:
    void Start() {
        peakKb_ = StatusKb("VmRSS");
        thread_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                const long long kb = StatusKb("VmRSS");
                long long seen = peakKb_.load();
                while (kb > seen && !peakKb_.compare_exchange_weak(seen, kb)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void Stop() {
        if (thread_.joinable()) {
            thread_.request_stop();
            thread_.join();
        }
    }
    long long PeakKb() const { return peakKb_.load(); }

  private:
    std::atomic<long long> peakKb_{-1};
    std::jthread thread_;
};

// ---------------------------------------------------------------------------------------------
// One case in this process: a fresh window, the paste or import, the runs, then a close
// request in the middle of one more run.

class Driver : public QObject {
  public:
    Driver(MainWindow& form, const Case& c, QString input)
        : form_(form), case_(c), input_(std::move(input)) {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        connect(&ticker_, &QTimer::timeout, this, &Driver::Tick);
        connect(&form_, &MainWindow::ConversionEnded, this, &Driver::RunEnded);
        qApp->installEventFilter(this);
    }
    ~Driver() override {
        qApp->removeEventFilter(this);
        sampler_.Stop();
    }

    void Start() {
        clock_.start();
        lastTurn_ = 0;
        ticker_.start();
        source_ = Control<QPlainTextEdit>("sourceBox");
        command_ = Control<QPushButton>("convertButton");
        auto* display = Control<QComboBox>("displayList");
        auto* count = Control<QLineEdit>("countBox");
        if (failed_) return;
        const int item = display->findText(case_.hanzi ? QStringLiteral("显示拼音汉字")
                                                       : QStringLiteral("只显示拼音"));
        if (item < 0) return Fail("the display list lacks the case's item");
        display->setCurrentIndex(item);
        count->setText(QString::number(case_.perLine));

        if (case_.feed == Feed::Paste) {
            QFile file(input_);
            if (!file.open(QIODevice::ReadOnly)) return Fail("cannot read the case's text");
            QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
            source_->setFocus();
        }
        // Let the window settle before the measured part begins.
        QTimer::singleShot(300, this, &Driver::FeedSource);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && runEnded_ && !paintSeen_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == &form_) paintSeen_ = true;
        }
        if (event->type() == QEvent::Hide && watched == &form_ && closeAt_ >= 0 && hiddenAt_ < 0) {
            hiddenAt_ = clock_.elapsed();
            Report();
        }
        return false;
    }

  private:
    template <typename T>
    T* Control(const char* name) {
        T* control = form_.findChild<T*>(QLatin1String(name));
        if (!control) Fail((std::string("no control named ") + name).c_str());
        return control;
    }

    void Fail(const char* what) {
        if (failed_) return;
        failed_ = true;
        std::fprintf(stderr, "window-bench: case %s: %s\n", case_.name, what);
        QCoreApplication::exit(1);
    }

    // One turn of the event loop.
    void Tick() {
        const qint64 now = clock_.elapsed();
        if (measuringGap_) maxGap_ = std::max(maxGap_, now - lastTurn_);
        lastTurn_ = now;
        if (waitingForResult_ && paintSeen_) ResultShown(now);
    }

    void FeedSource() {
        measuringGap_ = true;
        maxGap_ = 0;
        lastTurn_ = clock_.elapsed();
        if (case_.feed == Feed::Paste) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::sendEvent(source_, &press);
            QCoreApplication::sendEvent(source_, &release);
        } else {
            QAction* import = Control<QAction>("importTextAction");
            if (!import) return;
            import->trigger();
        }
        // The source box may finish its layout in the turns that follow.
        QTimer::singleShot(1000, this, &Driver::CheckSource);
    }

    int sourceChecks_ = 0;
    void CheckSource() {
        for (QMessageBox* box : form_.findChildren<QMessageBox*>()) {
            if (box->isVisible()) return Fail(qUtf8Printable(box->text()));
        }
        if (source_->document()->characterCount() < 1000 || !source_->isEnabled()) {
            // A long import is read on a worker thread; the box unlocks when it is in.
            if (++sourceChecks_ < 120) {
                QTimer::singleShot(250, this, &Driver::CheckSource);
                return;
            }
            return Fail("the text did not arrive in the source box");
        }
        Press();
    }

    void Press() {
        if (runsDone_ == 0) {
            beforeRssKb_ = StatusKb("VmRSS");
            peakResettable_ = ResetPeakRss();
            sampler_.Start();
        }
        runEnded_ = false;
        paintSeen_ = false;
        waitingForResult_ = true;
        pressAt_ = clock_.elapsed();
        command_->click();
        QTimer::singleShot(std::chrono::minutes(10), this, [this, run = runsDone_] {
            if (runsDone_ == run) Fail("no result within 10 minutes");
        });
    }

    void RunEnded() {
        if (waitingForResult_ && !runEnded_) {
            runEnded_ = true;
            // The run proper ended where the event loop last turned before this report; a
            // window that takes the result in on its own thread is busy from there.
            lastRunMs_ = std::max<qint64>(0, lastTurn_ - pressAt_);
        }
        if (closingRunAt_ >= 0 && closeAt_ < 0) closingRunEnded_ = true;
    }

    void ResultShown(qint64 now) {
        waitingForResult_ = false;
        resultMs_ = std::max(resultMs_, now - pressAt_);
        ++runsDone_;
        if (runsDone_ == case_.runs) measuringGap_ = false;
        QTimer::singleShot(2000, this, &Driver::AfterRun);
    }

    void AfterRun() {
        if (runsDone_ < case_.runs) return Press();
        afterRssKb_ = StatusKb("VmRSS");
        peakRssKb_ = std::max(sampler_.PeakKb(), peakResettable_ ? StatusKb("VmHWM") : -1);
        sampler_.Stop();
        // One more run, closed in its middle.
        closingRunAt_ = clock_.elapsed();
        command_->click();
        QTimer::singleShot(std::max<qint64>(20, lastRunMs_ / 2), this, &Driver::RequestClose);
    }

    void RequestClose() {
        if (closingRunEnded_) {
            std::fprintf(stderr,
                         "window-bench: case %s: the run had ended before the close request\n",
                         case_.name);
        }
        closeAt_ = clock_.elapsed();
        form_.close();
        QTimer::singleShot(std::chrono::seconds(30), this,
                           [this] { Fail("the window is still shown 30 s after the close"); });
    }

    void Report() {
        ticker_.stop();
        std::printf(
            "window-bench case=%s chars=%lld layout=%s per_line=%d result_ms=%lld max_gap_ms=%lld "
            "before_rss_mb=%lld peak_rss_mb=%lld after_rss_mb=%lld close_ms=%lld\n",
            case_.name, static_cast<long long>(source_->document()->characterCount() - 1),
            LayoutName(case_), case_.perLine, static_cast<long long>(resultMs_),
            static_cast<long long>(maxGap_), Mb(beforeRssKb_), Mb(peakRssKb_), Mb(afterRssKb_),
            static_cast<long long>(hiddenAt_ - closeAt_));
        std::fflush(stdout);
    }

    MainWindow& form_;
    const Case& case_;
    const QString input_;
    QPlainTextEdit* source_ = nullptr;
    QPushButton* command_ = nullptr;
    bool failed_ = false;

    QElapsedTimer clock_;
    QTimer ticker_;
    bool measuringGap_ = false;
    qint64 lastTurn_ = 0;
    qint64 maxGap_ = 0;

    int runsDone_ = 0;
    bool waitingForResult_ = false;
    bool runEnded_ = false;
    bool paintSeen_ = false;
    qint64 pressAt_ = 0;
    qint64 lastRunMs_ = 0;
    qint64 resultMs_ = 0;

    long long beforeRssKb_ = -1;
    long long peakRssKb_ = -1;
    long long afterRssKb_ = -1;
    bool peakResettable_ = false;
    RssSampler sampler_;

    qint64 closingRunAt_ = -1;
    bool closingRunEnded_ = false;
    qint64 closeAt_ = -1;
    qint64 hiddenAt_ = -1;
};

int RunCase(int argc, char* argv[], const Case& c, const QString& input) {
    QApplication app(argc, argv);
    // The window writes its asset files into a folder beside the case's text, in the
    // parent's temporary folder.
    const QString folder = QFileInfo(input).dir().filePath(QStringLiteral("window"));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "window-bench: cannot create %s\n", qUtf8Printable(folder));
        return 1;
    }
    MainWindow::Environment environment;
    environment.programFolder = [folder] { return folder; };
    environment.showFileDialog = [input](auto&&...) { return input; };
    auto* form = new MainWindow(environment);
    Driver driver(*form, c, input);
    QTimer::singleShot(0, &driver, &Driver::Start);
    // Shown, run and ended as the program does it, so that the end of the process is
    // measured too.
    return quillet::RunWindow(app, form);
}

// Launch case: shows the window as the program does and reports its first expose on the
// standard output, with the times at which the process reached main, had its QApplication
// and had built the window, then closes it. Times are in ms from `startNs`, the parent's
// steady clock when it started the process.
class ExposeReporter : public QObject {
  public:
    ExposeReporter(MainWindow& form, long long mainMs, long long appMs, long long windowMs)
        : form_(form), mainMs_(mainMs), appMs_(appMs), windowMs_(windowMs) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Expose && form_.windowHandle() &&
            form_.windowHandle()->isExposed()) {
            reported_ = true;
            std::printf("visible main_ms=%lld app_ms=%lld window_ms=%lld\n", mainMs_, appMs_,
                        windowMs_);
            std::fflush(stdout);
            QTimer::singleShot(0, &form_, &QWidget::close);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    MainWindow& form_;
    long long mainMs_, appMs_, windowMs_;
    bool reported_ = false;
};

long long MsFrom(long long startNs) {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    return (now - startNs) / 1'000'000;
}

int RunLaunch(int argc, char* argv[], const QString& folder, long long startNs) {
    const long long mainMs = MsFrom(startNs);
    QApplication app(argc, argv);
    const long long appMs = MsFrom(startNs);
    MainWindow::Environment environment;
    environment.programFolder = [folder] { return folder; };
    auto* form = new MainWindow(environment);
    ExposeReporter reporter(*form, mainMs, appMs, MsFrom(startNs));
    form->winId();  // creates the native window, so that its expose can be watched
    form->windowHandle()->installEventFilter(&reporter);
    return quillet::RunWindow(app, form);
}

// ---------------------------------------------------------------------------------------------
// The print cases (--print), each in a process of its own.

// Turns of the event loop: the longest time between two, while measuring.
class GapMeter : public QObject {
  public:
    GapMeter() {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        connect(&ticker_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.elapsed();
            maxGap_ = std::max(maxGap_, now - last_);
            last_ = now;
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        maxGap_ = 0;
        ticker_.start();
    }
    qint64 Stop() {
        ticker_.stop();
        maxGap_ = std::max(maxGap_, clock_.elapsed() - last_);
        return maxGap_;
    }

  private:
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 last_ = 0, maxGap_ = 0;
};

// Waits (turning the event loop) until `done` holds; false after `seconds`.
template <class Done>
bool WaitFor(Done done, int seconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

int RunPrintCase(int argc, char* argv[], const QString& name, const QString& input) {
    QApplication app(argc, argv);
    const bool pdf = name == QLatin1String("pdf16mb");
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const qint64 chars = QString::fromUtf8(file.readAll()).size();
    file.close();
    const QString folder = QFileInfo(input).dir().filePath(QStringLiteral("window"));
    QDir().mkpath(folder);
    MainWindow::Environment environment;
    environment.programFolder = [folder] { return folder; };
    environment.showFileDialog = [input](auto&&...) { return input; };
    auto form = std::make_unique<MainWindow>(environment);
    form->show();
    auto fail = [](const char* why) {
        std::fprintf(stderr, "window-bench: %s\n", why);
        return 1;
    };
    auto* source = form->findChild<QPlainTextEdit*>(QStringLiteral("sourceBox"));
    auto* command = form->findChild<QPushButton*>(QStringLiteral("convertButton"));
    auto* print = form->findChild<QAction*>(QStringLiteral("printAction"));
    auto* import = form->findChild<QAction*>(QStringLiteral("importTextAction"));
    if (!source || !command || !print || !import) return fail("a control is missing");
    // Through 导入Txt, as a user brings in a long text.
    import->trigger();
    if (!WaitFor([&] { return source->isEnabled() && !source->document()->isEmpty(); }, 600))
        return fail("no import");
    bool ended = false;
    QObject::connect(form.get(), &MainWindow::ConversionEnded, [&ended] { ended = true; });
    command->click();
    if (!WaitFor([&] { return ended; }, 1200) || !form->Last()) return fail("no conversion");
    WaitFor([] { return false; }, 2);  // settle
    malloc_trim(0);

    const long long beforeKb = StatusKb("VmRSS");
    const bool peakResettable = ResetPeakRss();
    RssSampler sampler;
    sampler.Start();
    GapMeter gaps;
    QElapsedTimer clock;
    gaps.Start();
    clock.start();
    print->trigger();
    auto* preview = form->findChild<quillet::PrintPreviewDialog*>();
    if (!preview) return fail("no preview");
    if (!WaitFor([&] { return preview->CurrentPage() == 1; }, 600)) return fail("no first page");
    QCoreApplication::processEvents();  // the first page painted
    const qint64 previewMs = clock.elapsed();
    qint64 jobMs = -1;
    if (pdf) {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("printout.pdf"));
        preview->SetChoosePrinter([path](QWidget*, QPrinter& printer, int, bool) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        bool printed = false, complete = false;
        QObject::connect(preview, &quillet::PrintPreviewDialog::PrintEnded,
                         [&](bool whole, const QString&) { printed = true, complete = whole; });
        clock.restart();
        preview->PrintDocument();
        if (!WaitFor([&] { return printed; }, 3600) || !complete) return fail("no PDF written");
        jobMs = clock.elapsed();
    } else {
        if (!WaitFor([&] { return !preview->IsLayingOut(); }, 600)) return fail("no layout");
    }
    const qint64 maxGap = gaps.Stop();
    const int pages = preview->PageCount();
    preview->close();
    WaitFor([] { return false; }, 2);
    const long long afterKb = StatusKb("VmRSS");
    sampler.Stop();
    const long long peakKb = std::max(sampler.PeakKb(), peakResettable ? StatusKb("VmHWM") : -1LL);
    if (pdf) {
        std::printf(
            "window-bench case=pdf16mb chars=%lld pdf_ms=%lld max_gap_ms=%lld before_rss_mb=%lld "
            "peak_rss_mb=%lld after_rss_mb=%lld\n",
            static_cast<long long>(chars), static_cast<long long>(jobMs),
            static_cast<long long>(maxGap), Mb(beforeKb), Mb(peakKb), Mb(afterKb));
    } else {
        std::printf(
            "window-bench case=print100k chars=%lld preview_ms=%lld max_gap_ms=%lld "
            "peak_rss_mb=%lld after_rss_mb=%lld pages=%d before_rss_mb=%lld\n",
            static_cast<long long>(chars), static_cast<long long>(previewMs),
            static_cast<long long>(maxGap), Mb(peakKb), Mb(afterKb), pages, Mb(beforeKb));
    }
    std::fflush(stdout);
    form->close();
    form.reset();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: builds the texts, runs each case in a process of its own, then quillet-convert.

struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output, when piped
};

std::optional<Child> Spawn(const std::vector<std::string>& args, bool pipeOutput) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (pipeOutput) {
        if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    }
    Child child;
    const int error = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeOutput) ::close(fds[1]);
    if (error != 0) {
        if (pipeOutput) ::close(fds[0]);
        std::fprintf(stderr, "window-bench: cannot start %s: %s\n", argv[0], std::strerror(error));
        return std::nullopt;
    }
    child.out = fds[0];
    return child;
}

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Runs one case in a fresh process and passes its lines on. False when it failed.
bool RunCaseProcess(const std::string& self, const Case& c, const QString& input) {
    auto child = Spawn({self, "--run-case", c.name, "--input", input.toStdString()}, true);
    if (!child) return false;
    FILE* out = ::fdopen(child->out, "r");
    char line[1024];
    long long closeMs = -1;
    std::optional<Clock::time_point> reportedAt;
    while (out && std::fgets(line, sizeof line, out)) {
        std::fputs(line, stdout);
        std::fflush(stdout);
        if (const char* field = std::strstr(line, " close_ms=")) {
            closeMs = std::atoll(field + std::strlen(" close_ms="));
            reportedAt = Clock::now();
        }
    }
    if (out) std::fclose(out);
    int status = 0;
    ::waitpid(child->pid, &status, 0);
    if (reportedAt) {
        std::printf("window-bench-exit case=%s exit_ms=%lld\n", c.name,
                    closeMs + MsSince(*reportedAt));
    }
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && reportedAt;
    if (!ok) std::fprintf(stderr, "window-bench: case %s failed\n", c.name);
    return ok;
}

// Converts the case's text with quillet-convert and prints its time and peak memory.
bool RunConvert(const std::string& convert, const Case& c, const QString& input, qint64 chars,
                const QString& output) {
    const auto start = Clock::now();
    auto child = Spawn({convert, "--layout", LayoutName(c), "--per-line", std::to_string(c.perLine),
                        "-o", output.toStdString(), input.toStdString()},
                       false);
    if (!child) return false;
    int status = 0;
    rusage usage{};
    ::wait4(child->pid, &status, 0, &usage);
    const long long ms = MsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "window-bench: quillet-convert failed on case %s\n", c.name);
        return false;
    }
    std::printf(
        "convert-bench case=%s chars=%lld layout=%s per_line=%d result_ms=%lld peak_rss_mb=%lld\n",
        c.name, static_cast<long long>(chars), LayoutName(c), c.perLine, ms, Mb(usage.ru_maxrss));
    std::fflush(stdout);
    return true;
}

// The case's text: the prose repeated to the case's size.
QByteArray BuildText(const Case& c, const QString& prose) {
    if (c.feed == Feed::Paste) {
        QString text;
        text.reserve(c.size + prose.size());
        while (text.size() < c.size) text += prose;
        text.truncate(c.size);
        if (text.back().isHighSurrogate()) text.chop(1);
        return text.toUtf8();
    }
    const QByteArray bytes = prose.toUtf8();
    QByteArray text;
    text.reserve(c.size + bytes.size());
    while (text.size() <= c.size) text += bytes;
    // Cut before a character's first byte.
    qsizetype cut = c.size;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.truncate(cut);
    return text;
}

// Starts the window `runs` times and prints each launch time and their median.
int RunLaunches(const std::string& self, int runs) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "window-bench: cannot create a temporary folder\n");
        return 1;
    }
    std::vector<long long> times;
    for (int run = 1; run <= runs; ++run) {
        const auto start = Clock::now();
        const long long startNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        auto child = Spawn(
            {self, "--run-launch", folder.path().toStdString(), std::to_string(startNs)}, true);
        if (!child) return 1;
        FILE* out = ::fdopen(child->out, "r");
        char line[256];
        std::optional<long long> ms;
        std::string phases;
        while (out && std::fgets(line, sizeof line, out)) {
            if (!ms && std::strncmp(line, "visible ", 8) == 0) {
                ms = MsSince(start);
                phases.assign(line + 8);
                if (!phases.empty() && phases.back() == '\n') phases.pop_back();
            }
        }
        if (out) std::fclose(out);
        int status = 0;
        ::waitpid(child->pid, &status, 0);
        if (!ms || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "window-bench: launch %d failed\n", run);
            return 1;
        }
        std::printf("window-bench-launch run=%d launch_ms=%lld %s\n", run, *ms, phases.c_str());
        std::fflush(stdout);
        times.push_back(*ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("window-bench-launch runs=%d median_launch_ms=%lld\n", runs,
                times[times.size() / 2]);
    return 0;
}

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s --text FILE [--cases NAME,...] [--convert PATH]\n"
                 "       %s --launch RUNS\n"
                 "       %s --print FILE\n",
                 program, program, program);
    PrintWindowCommandsUsage(program);
    std::fprintf(stderr, "cases:");
    for (const Case& c : kCases) std::fprintf(stderr, " %s", c.name);
    std::fprintf(stderr, " (default: all)\n");
    return 2;
}

// --print: the two print cases, each in a process of its own.
int RunPrintCases(const QString& textFile) {
    QFile file(textFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "window-bench: cannot read %s\n", qUtf8Printable(textFile));
        return 1;
    }
    const QString prose = QString::fromUtf8(file.readAll());
    if (prose.isEmpty()) {
        std::fprintf(stderr, "window-bench: %s is empty\n", qUtf8Printable(textFile));
        return 1;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    QString chars100k;
    while (chars100k.size() < 100000) chars100k += prose;
    chars100k.truncate(100000);
    if (chars100k.back().isHighSurrogate()) chars100k.chop(1);
    QByteArray bytes16mb;
    const QByteArray proseUtf8 = prose.toUtf8();
    while (bytes16mb.size() + proseUtf8.size() <= 16 * 1024 * 1024) bytes16mb += proseUtf8;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    bool ok = true;
    for (const auto& [name, bytes] :
         {std::pair{"print100k", chars100k.toUtf8()}, std::pair{"pdf16mb", bytes16mb}}) {
        const QString input = folder.filePath(QLatin1String(name) + QStringLiteral(".txt"));
        QFile out(input);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 1;
        out.close();
        auto child = Spawn({self, "--run-print", name, "--input", input.toStdString()}, false);
        int status = 0;
        if (child) ::waitpid(child->pid, &status, 0);
        if (!child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "window-bench: case %s failed\n", name);
            ok = false;
        }
        QFile::remove(input);
    }
    return ok ? 0 : 1;
}

int RunAll(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString textFile;
    QString convert;
    QStringList caseNames;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--launch") && hasValue && args.size() == 3) {
            const int runs = args[++i].toInt();
            if (runs < 1) return Usage(argv[0]);
            return RunLaunches(QCoreApplication::applicationFilePath().toStdString(), runs);
        } else if (args[i] == QLatin1String("--print") && hasValue && args.size() == 3) {
            return RunPrintCases(args[++i]);
        } else if (args[i] == QLatin1String("--text") && hasValue) {
            textFile = args[++i];
        } else if (args[i] == QLatin1String("--cases") && hasValue) {
            caseNames = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (args[i] == QLatin1String("--convert") && hasValue) {
            convert = args[++i];
        } else {
            return Usage(argv[0]);
        }
    }
    if (textFile.isEmpty()) return Usage(argv[0]);
    std::vector<const Case*> cases;
    for (const QString& name : caseNames) {
        const Case* c = FindCase(name);
        if (!c) return Usage(argv[0]);
        cases.push_back(c);
    }
    if (caseNames.isEmpty()) {
        for (const Case& c : kCases) cases.push_back(&c);
    }

    QFile file(textFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "window-bench: cannot read %s\n", qUtf8Printable(textFile));
        return 1;
    }
    const QString prose = QString::fromUtf8(file.readAll());
    if (prose.isEmpty()) {
        std::fprintf(stderr, "window-bench: %s is empty\n", qUtf8Printable(textFile));
        return 1;
    }

    // quillet-convert: given, or beside this program in the build tree, or on the PATH.
    if (convert.isEmpty()) {
        const QString built = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(QStringLiteral("../../cli/quillet-convert"));
        convert = QFileInfo(built).isExecutable()
                      ? QDir::cleanPath(built)
                      : QStandardPaths::findExecutable(QStringLiteral("quillet-convert"));
    }
    if (convert.isEmpty()) {
        std::fprintf(stderr, "window-bench: quillet-convert not found; comparison skipped\n");
    }

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "window-bench: cannot create a temporary folder\n");
        return 1;
    }
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    bool ok = true;
    for (const Case* c : cases) {
        const QString input = folder.filePath(QLatin1String(c->name) + QStringLiteral(".txt"));
        const QByteArray text = BuildText(*c, prose);
        QFile out(input);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush()) {
            std::fprintf(stderr, "window-bench: cannot write %s\n", qUtf8Printable(input));
            return 1;
        }
        out.close();
        ok = RunCaseProcess(self, *c, input) && ok;
        if (!convert.isEmpty()) {
            ok = RunConvert(convert.toStdString(), *c, input, QString::fromUtf8(text).size(),
                            folder.filePath(QStringLiteral("converted.txt"))) &&
                 ok;
        }
        QFile::remove(input);
    }
    return ok ? 0 : 1;
}

}  // namespace

int RunBench(int argc, char* argv[]) {
    // A case of its own, started by the parent: --run-case NAME --input FILE.
    if (argc == 5 && std::strcmp(argv[1], "--run-case") == 0 &&
        std::strcmp(argv[3], "--input") == 0) {
        const Case* c = FindCase(QString::fromUtf8(argv[2]));
        if (!c) return 2;
        return RunCase(argc, argv, *c, QString::fromUtf8(argv[4]));
    }
    // A print case of its own: --run-print NAME --input FILE.
    if (argc == 5 && std::strcmp(argv[1], "--run-print") == 0 &&
        std::strcmp(argv[3], "--input") == 0) {
        return RunPrintCase(argc, argv, QString::fromUtf8(argv[2]), QString::fromUtf8(argv[4]));
    }
    // One launch of its own: --run-launch FOLDER START_NS.
    if (argc == 4 && std::strcmp(argv[1], "--run-launch") == 0) {
        return RunLaunch(argc, argv, QString::fromUtf8(argv[2]), std::atoll(argv[3]));
    }
    return RunAll(argc, argv);
}
