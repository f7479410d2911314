#pragma once

#include <csignal>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace ui {

// SIGTERM, SIGINT and SIGHUP (a session ending, `timeout`, Ctrl+C, a closed terminal) end
// the running Qt application as closing its window does, for as long as this lives. The
// handler only writes the signal's number to a pipe; the event loop reads it and quits.
// A signal the program was started ignoring (nohup) stays ignored.
class QuitOnSignals {
public:
    QuitOnSignals();
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

private:
    struct Installed {
        int signal;
        struct sigaction previous;
    };

    void quitOnWhatArrived();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Installed> installed_;
};

}  // namespace ui
