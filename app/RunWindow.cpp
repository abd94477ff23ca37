#include "app/RunWindow.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/SignalCloser.h"

namespace quillet {

int RunWindow(QApplication& app, MainWindow* window) {
    // Reachable to the end, so that leak checkers do not count it.
    [[maybe_unused]] static MainWindow* volatile kept = nullptr;
    kept = window;

    // The window is a tool window (kept out of the task bar), which Qt does not count as
    // the last window; the program ends when the window has closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(window, &MainWindow::Closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    SignalCloser signals_;
    QObject::connect(&signals_, &SignalCloser::Triggered, window, &QWidget::close);

    window->show();
    const int status = app.exec();

    // The window has closed and removed its files; nothing else is kept. A run that was
    // abandoned stops within milliseconds; should one still be busy a quarter of a second later,
    // the process ends without waiting for it.
    if (!QThreadPool::globalInstance()->waitForDone(250)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace quillet
