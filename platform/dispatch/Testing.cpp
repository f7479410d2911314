#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>

#include "base/Log.h"
#include "dispatch/Dispatch.h"
#include "dispatch/MainQueue.h"

namespace dispatch::testing {

namespace {

// Short, so Qt timers and a predicate that turns true off the main thread are
// noticed soon; a new main-queue task ends the wait at once.
constexpr auto waitSlice = std::chrono::milliseconds(5);

bool calledOnMainThread(const char* helper)
{
    if (isMainThread())
        return true;
    base::log("dispatch: %@ must be called on the main thread; nothing ran", helper);
    return false;
}

void processApplicationEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

}  // namespace

int runMainQueueUntilIdle()
{
    if (!calledOnMainThread("runMainQueueUntilIdle"))
        return 0;
    MainQueue& queue = *MainQueue::instance();
    const auto start = queue.tasksRun();
    for (;;) {
        const auto before = queue.tasksRun();
        processApplicationEvents();
        queue.runPendingTasks();
        if (queue.tasksRun() == before)
            return int(queue.tasksRun() - start);
    }
}

bool runMainQueueUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    if (!calledOnMainThread("runMainQueueUntil"))
        return done();
    MainQueue& queue = *MainQueue::instance();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        processApplicationEvents();
        queue.runPendingTasks();
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        queue.waitForTask(std::min(waitSlice, left));
    }
}

}  // namespace dispatch::testing
