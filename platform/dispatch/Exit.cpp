#include "dispatch/Exit.h"

#include <array>
#include <atomic>
#include <chrono>

#include "dispatch/DelayedTaskTimer.h"
#include "dispatch/MainQueue.h"
#include "dispatch/ThreadPool.h"

namespace dispatch {

namespace {

std::atomic<bool> stopping = false;

std::array<ThreadPool*, 4> pools()
{
    return {&ThreadPool::forPriority(Priority::High), &ThreadPool::forPriority(Priority::Default),
            &ThreadPool::forPriority(Priority::Low), &ThreadPool::forPriority(Priority::Background)};
}

bool poolsIdle()
{
    for (ThreadPool* pool : pools()) {
        if (!pool->isIdle())
            return false;
    }
    return true;
}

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
        const auto mainTasksBefore = main.tasksRun();
        main.runPendingTasks();
        // Idle pools and a main queue that ran nothing meanwhile: nothing is left to hand work on.
        if (poolsIdle() && main.tasksRun() == mainTasksBefore)
            break;
        main.waitForTask(std::chrono::milliseconds(10));
    }
    for (ThreadPool* pool : pools())
        pool->close();
}

}  // namespace dispatch
