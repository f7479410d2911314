#pragma once

#include <condition_variable>
#include <mutex>
#include <set>

#include "media/Clock.h"

namespace media {

// A clock that moves only when told to. Devices on it deliver every sample due
// up to the current time and then block, so a test decides exactly how much is
// captured between two of its steps.
class SteppedClock : public Clock {
public:
    explicit SteppedClock(double start = 1000.0) : now_(start) {}

    double now() const override;
    void waitUntil(double seconds) override;
    bool waitUntilOrCancelled(double seconds, const std::atomic<bool>& cancelled) override;
    void wake() override;

    void advance(double seconds);
    // Returns once `count` threads are blocked waiting for a later time.
    void waitForWaiters(int count);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    double now_;
    std::multiset<double> deadlines_;  // of the threads waiting
};

}  // namespace media
