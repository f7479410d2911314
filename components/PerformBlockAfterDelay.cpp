#include "components/PerformBlockAfterDelay.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "dispatch/Dispatch.h"

void PerformBlockAfterDelay::performBlock(std::function<void()> block, double delay)
{
    if (!block)
        return;
    const auto queue = dispatch::isMainThread() ? dispatch::mainQueue()
                                                : dispatch::globalQueue(dispatch::Priority::Default);
    const auto milliseconds = std::chrono::milliseconds(std::llround(std::max(delay, 0.0) * 1000));
    dispatch::after(milliseconds, queue, [block = std::move(block)] { fireBlockAfterDelay(block); });
}

void PerformBlockAfterDelay::fireBlockAfterDelay(const std::function<void()>& block)
{
    block();
}
