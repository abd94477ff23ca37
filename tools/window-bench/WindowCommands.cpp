// quillet_window_bench's single-window commands: the window driven once, to take the
// screenshot for the README, to measure a long conversion, or to convert a file as the
// window does (on Windows too, where the big-text cases of WindowBench.cpp are not built).
//
//   quillet_window_bench screenshot OUT.png [IN.txt [DISPLAY]]
//   quillet_window_bench screenshot-busy OUT.png
//   quillet_window_bench screenshot-preview OUT.png   (the print preview of a long text)
//   quillet_window_bench screenshot-focus OUT.png     (the focus in the result box)
//   quillet_window_bench screenshot-page-settings OUT.png [page-settings.ini]
//                                                      (页面设置…, showing the file's settings)
//   quillet_window_bench measure SENTENCES.txt [CHARS]
//   quillet_window_bench convert IN.txt OUT.txt
//
// "screenshot" converts a paragraph of its own, or the UTF-8 text of IN.txt, with the entry
// DISPLAY (0 to 3, default 1: 显示拼音汉字) of the display list.
// "measure" builds a source of CHARS characters (default 1,000,000) from a file of
// sentences (U+2581 marks removed), converts it in every display mode, and prints the time from
// the button press to the result shown and the longest gap between two event-loop turns.
// "convert" puts a UTF-8 file into the source box, presses the button and writes the result
// box as UTF-8 (tools/windows/check-window.sh compares it between the Linux and Windows
// builds).
#include "WindowCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/AnimatedImage.h"
#include "app/MainWindow.h"
#include "app/PrintPreview.h"
#include "app/RichTextBox.h"
#include "app/TextBox.h"

using quillet::MainWindow;

namespace {

template <class T>
T* Control(const MainWindow& window, const char* name) {
    return window.findChild<T*>(QLatin1String(name));
}
quillet::TextBox* Box(const MainWindow& window, const char* name) {
    return dynamic_cast<quillet::TextBox*>(Control<QWidget>(window, name));
}

std::unique_ptr<MainWindow> MakeWindow(const QString& folder) {
    MainWindow::Environment environment;
    environment.programFolder = [folder] { return folder; };
    return std::make_unique<MainWindow>(environment);
}

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

int Screenshot(const QString& out, bool busy, const QString& in = {}, int display = 1) {
    QString text = QStringLiteral(
        "春天来了，小明和爸爸一起去公园散步。公园里的花开得很漂亮，有红的、黄的，还有紫的。"
        "他们在湖边看见一只白色的鸭子，小明高兴地说：“爸爸，快看！”2024年的春天真让人难忘。");
    if (!in.isEmpty()) {
        QFile input(in);
        if (!input.open(QIODevice::ReadOnly)) return 1;
        text = QString::fromUtf8(input.readAll());
    }
    QTemporaryDir dir;
    auto form = MakeWindow(dir.path());
    form->show();
    Settle(300);
    auto* displayList = Control<QComboBox>(*form, "displayList");
    if (display < 0 || display >= displayList->count()) return 2;
    displayList->setCurrentIndex(display);
    // By default one long paragraph: at 10 items per line its result wraps into several pairs
    // of rows, with long syllables, punctuation, Latin letters and digits carried into the
    // items.
    Box(*form, "sourceBox")->SetText(text);
    QSignalSpy ended(form.get(), &MainWindow::ConversionEnded);
    if (busy) {
        // Caught in the middle of a long run: the progress strip and the locked inputs.
        QString source;
        while (source.size() < 2000000) source += QStringLiteral("中华人民共和国。\n");
        Box(*form, "sourceBox")->SetText(source);
        Control<QPushButton>(*form, "convertButton")->click();
        Settle(150);
    } else {
        Control<QPushButton>(*form, "convertButton")->click();
        if (!ended.wait(60000)) return 1;
        Settle(500);
    }
    QPixmap shot = form->screen()->grabWindow(form->winId());
    if (shot.isNull()) shot = form->grab();
    return shot.save(out) ? 0 : 1;
}

// The 页面设置 dialog opened from the result box's menu, with the settings of `settings` (a
// copy of it: the file itself is never written).
int ScreenshotPageSettings(const QString& out, const QString& settings) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page-settings.ini"));
    if (!settings.isEmpty() && !QFile::copy(settings, path)) return 1;
    MainWindow::Environment environment;
    environment.programFolder = [folder = dir.path()] { return folder; };
    environment.pageSettingsPath = [path] { return path; };
    auto form = std::make_unique<MainWindow>(environment);
    form->show();
    Settle(300);
    Control<QAction>(*form, "pageSettingsAction")->trigger();
    auto* dialog = form->findChild<QDialog*>(QStringLiteral("pageSettingsDialog"));
    if (!dialog) return 1;
    Settle(500);
    // With the window manager's frame and title bar.
    const QRect frame = dialog->frameGeometry();
    QPixmap shot =
        dialog->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull()) shot = dialog->grab();
    dialog->reject();
    return shot.save(out) ? 0 : 1;
}

// The print preview of a long text, caught while its pages are still being laid out; with
// `focus`, the main window instead, with the focus in the result box.
int ScreenshotPreview(const QString& out, bool focus) {
    QTemporaryDir dir;
    auto form = MakeWindow(dir.path());
    form->show();
    Settle(300);
    QString source;
    while (source.size() < 300000) {
        source += QStringLiteral(
            "静夜思\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n\n"
            "春天来了，小明和爸爸一起去公园散步。公园里的花开得很漂亮，有红的、黄的，还有紫的。"
            "他们在湖边看见一只白色的鸭子，小明高兴地说：“爸爸，快看！”2024年的春天真让人难忘。\n"
            "\n");
    }
    Box(*form, "sourceBox")->SetText(source);
    QSignalSpy ended(form.get(), &MainWindow::ConversionEnded);
    Control<QPushButton>(*form, "convertButton")->click();
    if (!ended.wait(120000)) return 1;
    Settle(300);
    if (focus) {
        Box(*form, "resultBox")->Widget()->setFocus();
        Settle(300);
        QPixmap shot = form->screen()->grabWindow(form->winId());
        if (shot.isNull()) shot = form->grab();
        return shot.save(out) ? 0 : 1;
    }
    Control<QAction>(*form, "printAction")->trigger();
    auto* preview = form->findChild<quillet::PrintPreviewDialog*>();
    if (!preview) return 1;
    QSignalSpy pages(preview, &quillet::PrintPreviewDialog::PagesAdded);
    if (!pages.wait(60000)) return 1;
    Settle(200);
    QPixmap shot = preview->screen()->grabWindow(preview->winId());
    if (shot.isNull()) shot = preview->grab();
    preview->close();
    return shot.save(out) ? 0 : 1;
}

int Convert(const QString& in, const QString& out) {
    QFile input(in);
    if (!input.open(QIODevice::ReadOnly)) return 1;
    QTemporaryDir dir;
    auto form = MakeWindow(dir.path());
    form->show();
    Settle(300);
    // The progress animation is a GIF, which Qt reads through its image format plugin: a
    // program folder without that plugin converts, but shows no animation.
    const auto* animation = Control<quillet::AnimatedImage>(*form, "progressAnimationLeft");
    if (!animation || !animation->Movie() || !animation->Movie()->isValid()) {
        std::fprintf(stderr, "convert: the progress animation cannot be played\n");
        return 1;
    }
    Box(*form, "sourceBox")->SetText(QString::fromUtf8(input.readAll()));
    QSignalSpy ended(form.get(), &MainWindow::ConversionEnded);
    Control<QPushButton>(*form, "convertButton")->click();
    if (!ended.wait(60000)) return 1;
    QFile output(out);
    if (!output.open(QIODevice::WriteOnly)) return 1;
    const QByteArray result = Box(*form, "resultBox")->Text().toUtf8();
    return output.write(result) == result.size() && output.flush() ? 0 : 1;
}

int Measure(const QString& sentences, qsizetype chars) {
    QFile file(sentences);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QString prose = QString::fromUtf8(file.readAll());
    prose.remove(QChar(0x2581));
    prose.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString source;
    source.reserve(chars + prose.size());
    while (source.size() < chars) source += prose;
    source.truncate(chars);

    QTemporaryDir dir;
    auto form = MakeWindow(dir.path());
    form->show();
    Settle(300);
    QElapsedTimer timer;
    timer.start();
    Box(*form, "sourceBox")->SetText(source);
    std::printf("source: %lld characters, set into the box in %lld ms\n",
                static_cast<long long>(source.size()), static_cast<long long>(timer.elapsed()));
    Settle(200);

    auto* displayList = Control<QComboBox>(*form, "displayList");
    for (int display = 0; display < displayList->count(); ++display) {
        displayList->setCurrentIndex(display);
        qint64 longestGap = 0;
        qint64 last = 0;
        QElapsedTimer clock;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
        });
        bool done = false;
        qint64 resultShown = 0;
        QObject::connect(form.get(), &MainWindow::ConversionEnded, [&] {
            resultShown = clock.elapsed();
            done = true;
        });
        clock.start();
        ticker.start();
        Control<QPushButton>(*form, "convertButton")->click();
        while (!done)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The first paint of the result counts too.
        Settle(300);
        ticker.stop();
        QObject::disconnect(form.get(), &MainWindow::ConversionEnded, nullptr, nullptr);
        std::printf(
            "%s: press to result %lld ms, result %lld characters, longest event-loop "
            "gap %lld ms\n",
            qPrintable(displayList->itemText(display)), static_cast<long long>(resultShown),
            static_cast<long long>(Box(*form, "resultBox")->Text().size()),
            static_cast<long long>(longestGap));
    }
    return 0;
}

const char* const kCommands[] = {
    "screenshot",       "screenshot-busy",          "screenshot-preview",
    "screenshot-focus", "screenshot-page-settings", "measure",
    "convert"};

}  // namespace

bool IsWindowCommand(const char* name) {
    for (const char* command : kCommands) {
        if (std::strcmp(name, command) == 0) return true;
    }
    return false;
}

void PrintWindowCommandsUsage(const char* program) {
    std::fprintf(stderr,
                 "       %s screenshot OUT.png [IN.txt [DISPLAY]]\n"
                 "       %s screenshot-busy|screenshot-preview|screenshot-focus OUT.png\n"
                 "       %s screenshot-page-settings OUT.png [page-settings.ini]\n"
                 "       %s measure SENTENCES.txt [CHARS]\n"
                 "       %s convert IN.txt OUT.txt\n",
                 program, program, program, program, program);
}

int RunWindowCommand(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == "screenshot") {
        return Screenshot(args[2], false, args.size() >= 4 ? args[3] : QString(),
                          args.size() >= 5 ? args[4].toInt() : 1);
    }
    if (args.size() >= 3 && args[1] == "screenshot-busy") return Screenshot(args[2], true);
    if (args.size() >= 3 && args[1] == "screenshot-preview")
        return ScreenshotPreview(args[2], false);
    if (args.size() >= 3 && args[1] == "screenshot-focus") return ScreenshotPreview(args[2], true);
    if (args.size() >= 3 && args[1] == "screenshot-page-settings")
        return ScreenshotPageSettings(args[2], args.size() >= 4 ? args[3] : QString());
    if (args.size() >= 4 && args[1] == "convert") return Convert(args[2], args[3]);
    if (args.size() >= 3 && args[1] == "measure") {
        return Measure(args[2], args.size() >= 4 ? args[3].toLongLong() : 1000000);
    }
    std::fprintf(stderr, "usage:\n");
    PrintWindowCommandsUsage(argv[0]);
    return 2;
}
