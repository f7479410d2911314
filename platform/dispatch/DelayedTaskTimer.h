#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "dispatch/Dispatch.h"

namespace dispatch {

// One thread that hands each delayed task to its queue once it is due. Tasks
// due at the same moment go in the order they were scheduled.
class DelayedTaskTimer {
public:
    using Clock = std::chrono::steady_clock;

    // Never destroyed: its thread runs until the process ends.
    static DelayedTaskTimer& shared();

    void schedule(Clock::time_point due, std::shared_ptr<Queue> queue, Task task);
    // At exit: drops what is waiting and whatever is scheduled later.
    void stop();

private:
    struct Pending {
        std::shared_ptr<Queue> queue;
        Task task;
    };

    DelayedTaskTimer();
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<Clock::time_point, Pending> pending_;
    bool stopped_ = false;
};

}  // namespace dispatch
