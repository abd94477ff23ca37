#pragma once

class QApplication;

namespace quillet {

class MainWindow;

// Shows `window`, runs the event loop until the window has closed (the close button, or
// SIGINT/SIGTERM) and ends as the program ends. Takes `window` over and never deletes it:
// freeing a result of millions of lines would only keep a closed program alive.
int RunWindow(QApplication& app, MainWindow* window);

}  // namespace quillet
