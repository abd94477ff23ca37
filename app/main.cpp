#include <QApplication>

#include "app/MainWindow.h"
#include "app/RunWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return quillet::RunWindow(app, new quillet::MainWindow);
}
