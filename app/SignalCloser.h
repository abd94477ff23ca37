#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace quillet {

// Turns SIGINT and SIGTERM (a terminal's Ctrl+C, a session ending) into a Qt signal on the
// window's thread, so that they close the window the same way as its close button. The
// signal handler only writes one byte into a socket pair; the event loop reads it.
// One instance at a time; the previous handlers come back when it is destroyed.
// On Windows (SignalCloserWindows.cpp) the console's control events take the place of the
// signals: Ctrl+C and Ctrl+Break arrive as SIGINT, the console's close button and a session
// ending as SIGTERM.
class SignalCloser : public QObject {
    Q_OBJECT
  public:
    explicit SignalCloser(QObject* parent = nullptr);
    ~SignalCloser() override;

  signals:
    void Triggered(int signalNumber);

  private:
    void ReadPending();

    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

}  // namespace quillet
