#pragma once

#include <atomic>
#include <memory>

namespace media {

// The time base of live capture, in seconds from an arbitrary origin. Devices
// wait on it for their next sample, so a test that hands them a virtual clock
// gets every sample at once and in order, with the same timestamps as live.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    // Returns once now() has reached the time.
    virtual void waitUntil(double seconds) = 0;
    // The same, but also returns once `cancelled` is set and wake() has been
    // called; answers whether the time was reached.
    virtual bool waitUntilOrCancelled(double seconds, const std::atomic<bool>& cancelled);
    // Lets the waits whose flag is set return.
    virtual void wake() {}

    // The monotonic clock of the machine.
    static std::shared_ptr<Clock> system();
};

}  // namespace media
