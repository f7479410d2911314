#include "systemui/QuitOnSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/Log.h"

namespace ui {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Where the handler writes; a lock-free atomic is safe to read in a handler.
std::atomic<int> handlerPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void writeSignalNumber(int signal)
{
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // Non-blocking: with the pipe full, the quit it asks for is pending already.
    [[maybe_unused]] const auto written = write(handlerPipe.load(), &number, 1);
    errno = savedErrno;
}

bool ignoredAtStart(int signal)
{
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

QuitOnSignals::QuitOnSignals()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        base::log("No pipe for the ending signals (%@): they end the program at once", std::strerror(errno));
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    handlerPipe.store(writeEnd_);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { quitOnWhatArrived(); });

    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals) {
        if (ignoredAtStart(signal))
            continue;
        Installed entry{signal, {}};
        if (sigaction(signal, &action, &entry.previous) == 0)
            installed_.push_back(entry);
    }
}

QuitOnSignals::~QuitOnSignals()
{
    for (const auto& entry : installed_)
        sigaction(entry.signal, &entry.previous, nullptr);
    notifier_.reset();
    handlerPipe.store(-1);
    if (readEnd_ >= 0) {
        close(readEnd_);
        close(writeEnd_);
    }
}

void QuitOnSignals::quitOnWhatArrived()
{
    unsigned char number = 0;
    while (read(readEnd_, &number, 1) == 1)
        base::log("Kadrix ends on signal %@ (%@)", int(number), strsignal(number));
    QCoreApplication::quit();
}

}  // namespace ui
