/*
 * Waiting moves the atomic time forward only, and waits that race leave the latest awaited time.
 */
#include "media/VirtualClock.h"

namespace media {

void VirtualClock::waitUntil(double seconds)
{
    double current = now_.load();
    while (current < seconds && !now_.compare_exchange_weak(current, seconds)) {
    }
}

void VirtualClock::advance(double seconds)
{
    waitUntil(now_.load() + seconds);
}

}  // namespace media
