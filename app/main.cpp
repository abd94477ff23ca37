#include <QApplication>

#include "app/Form1.h"
#include "app/SignalCloser.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The window is a tool window (kept out of the task bar), which Qt does not count as
    // the last window; the program ends when the window has closed.
    QApplication::setQuitOnLastWindowClosed(false);

    quillet::Form1 form;
    QObject::connect(&form, &quillet::Form1::Closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    quillet::SignalCloser signals_;
    QObject::connect(&signals_, &quillet::SignalCloser::Triggered, &form, &QWidget::close);

    form.show();
    return app.exec();
}
