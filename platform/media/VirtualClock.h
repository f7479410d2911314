#pragma once

#include <atomic>

#include "media/Clock.h"

namespace media {

// A clock that never sleeps: waiting moves it forward to the awaited time.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double start = 1000.0) : now_(start) {}

    double now() const override { return now_.load(); }
    void waitUntil(double seconds) override;
    void advance(double seconds);

private:
    std::atomic<double> now_;
};

}  // namespace media
