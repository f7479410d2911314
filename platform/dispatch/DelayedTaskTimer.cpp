#include "dispatch/DelayedTaskTimer.h"

#include <pthread.h>
#include <thread>

namespace dispatch {

DelayedTaskTimer& DelayedTaskTimer::shared()
{
    static auto* timer = new DelayedTaskTimer;
    return *timer;
}

DelayedTaskTimer::DelayedTaskTimer()
{
    std::thread([this] { run(); }).detach();
}

void DelayedTaskTimer::schedule(Clock::time_point due, std::shared_ptr<Queue> queue, Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        // A multimap puts equal keys after those already there, keeping their order.
        pending_.emplace(due, Pending{std::move(queue), std::move(task)});
    }
    changed_.notify_one();
}

void DelayedTaskTimer::stop()
{
    std::multimap<Clock::time_point, Pending> dropped;  // released outside the lock
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(pending_);
    }
    changed_.notify_one();
}

void DelayedTaskTimer::run()
{
    pthread_setname_np(pthread_self(), "dispatch.timer");
    std::unique_lock lock(mutex_);
    for (;;) {
        if (pending_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto due = pending_.begin()->first;
        if (Clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        auto node = pending_.extract(pending_.begin());
        lock.unlock();
        async(node.mapped().queue, std::move(node.mapped().task));
        lock.lock();
    }
}

}  // namespace dispatch
