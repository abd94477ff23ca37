#include <windows.h>

#include <QMetaObject>
#include <QSocketNotifier>
#include <csignal>
#include <mutex>

#include "app/SignalCloser.h"

// The Windows form of SignalCloser: a console's Ctrl+C, Ctrl+Break and its close button (and
// a session ending while the program has a console) come as console control events on a
// thread of their own. They are passed to the window's thread as the matching signal number.
// For the close, log-off and shut-down events Windows ends the process as soon as the handler
// returns, so the handler waits (a few seconds at most) until the window has closed and
// removed its files.

namespace quillet {

namespace {
std::mutex g_mutex;  // guards g_instance against the handler's thread
SignalCloser* g_instance = nullptr;
HANDLE g_closed = nullptr;  // set when the instance is destroyed

BOOL WINAPI OnConsoleEvent(DWORD type) {
    const bool interrupt = type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT;
    {
        const std::lock_guard lock(g_mutex);
        SignalCloser* instance = g_instance;
        if (instance == nullptr) return FALSE;
        QMetaObject::invokeMethod(
            instance,
            [instance, interrupt] { emit instance->Triggered(interrupt ? SIGINT : SIGTERM); },
            Qt::QueuedConnection);
    }
    // Windows gives a console's close event five seconds before it ends the process.
    if (!interrupt) WaitForSingleObject(g_closed, 4500);
    return TRUE;
}
}  // namespace

SignalCloser::SignalCloser(QObject* parent) : QObject(parent) {
    const std::lock_guard lock(g_mutex);
    if (g_instance != nullptr) return;  // another instance owns the handler
    g_closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_closed == nullptr) return;
    if (!SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) {
        CloseHandle(g_closed);
        g_closed = nullptr;
        return;
    }
    g_instance = this;
    installed_ = true;
}

SignalCloser::~SignalCloser() {
    if (!installed_) return;
    {
        const std::lock_guard lock(g_mutex);
        g_instance = nullptr;
    }
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    // A handler that is waiting lets Windows end the process now. The event itself stays
    // open: the handler may still be about to wait on it.
    SetEvent(g_closed);
}

void SignalCloser::ReadPending() {}

}  // namespace quillet
