#include <QApplication>

#include "app/MainWindow.h"
#include "app/RunWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The per-user data folder (the user dictionary) is named after the program alone:
    // ~/.local/share/Quillet, %APPDATA%\Quillet.
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setOrganizationName(QString());
    return quillet::RunWindow(app, new quillet::MainWindow);
}
