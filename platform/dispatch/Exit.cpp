#include "dispatch/Exit.h"

#include <atomic>
#include <chrono>

#include "dispatch/DelayedTaskTimer.h"
#include "dispatch/MainQueue.h"
#include "dispatch/PoolWork.h"

namespace dispatch {

namespace {

std::atomic<bool> stopping = false;

}  // namespace

bool queuesStopping()
{
    return stopping.load();
}

void stopQueues()
{
    stopping = true;
    DelayedTaskTimer::shared().stop();
    MainQueue& main = *MainQueue::instance();
    for (;;) {
        main.runPendingTasks();
        // With no pool job left, none can hand the main queue another task while it is looked at.
        if (PoolWork::shared().closeIfIdle([&main] { return !main.hasTasks(); }))
            return;
        main.waitForTask(std::chrono::milliseconds(10));
    }
}

}  // namespace dispatch
