#pragma once

#include <functional>

// Runs a block later on the calling thread's queue.
class PerformBlockAfterDelay {
public:
    // Schedules `fireBlockAfterDelay` with the block after the delay in seconds:
    // on the main queue when called on the main thread, the only thread that runs
    // a loop; from any other thread on the global default queue.
    static void performBlock(std::function<void()> block, double delay);
    static void fireBlockAfterDelay(const std::function<void()>& block);
};
