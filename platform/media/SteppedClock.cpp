#include "media/SteppedClock.h"

#include <iterator>

namespace media {

namespace {

// Steps of a frame's length add up with rounding errors; a time within this of
// now has been reached.
constexpr double kTolerance = 1e-9;

}  // namespace

double SteppedClock::now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

void SteppedClock::waitUntil(double seconds)
{
    const std::atomic<bool> never{false};
    waitUntilOrCancelled(seconds, never);
}

bool SteppedClock::waitUntilOrCancelled(double seconds, const std::atomic<bool>& cancelled)
{
    std::unique_lock lock(mutex_);
    const auto deadline = deadlines_.insert(seconds);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ + kTolerance >= seconds || cancelled; });
    deadlines_.erase(deadline);
    return now_ + kTolerance >= seconds;
}

void SteppedClock::wake()
{
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void SteppedClock::advance(double seconds)
{
    std::lock_guard lock(mutex_);
    now_ += seconds;
    changed_.notify_all();
}

void SteppedClock::waitForWaiters(int count)
{
    std::unique_lock lock(mutex_);
    // A thread woken by the last step but not yet running still has its deadline
    // listed; only deadlines in the future count as blocked.
    changed_.wait(lock, [&] {
        return std::distance(deadlines_.upper_bound(now_ + kTolerance), deadlines_.end()) >= count;
    });
}

}  // namespace media
