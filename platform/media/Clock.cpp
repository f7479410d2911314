/*
 * Supplies the machine's steady clock and a default cancellable wait that checks the flag only
 * before and after sleeping.
 */
#include "media/Clock.h"

#include <chrono>
#include <thread>

namespace media {

namespace {

class SystemClock : public Clock {
public:
    double now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void waitUntil(double seconds) override
    {
        const auto delay = seconds - now();
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    }
};

}  // namespace

bool Clock::waitUntilOrCancelled(double seconds, const std::atomic<bool>& cancelled)
{
    // This base version cannot be woken: once the wait starts, a set flag is noticed only after
    // the full time has passed.
    if (!cancelled)
        waitUntil(seconds);
    return !cancelled;
}

std::shared_ptr<Clock> Clock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace media
