#include <condition_variable>
#include <mutex>

#include "dispatch/Dispatch.h"

namespace dispatch {

struct Semaphore::State {
    std::mutex mutex;
    std::condition_variable available;
    long count = 0;
};

Semaphore::Semaphore(long count) : state_(std::make_unique<State>())
{
    state_->count = count;
}

Semaphore::~Semaphore() = default;

// Notifying under the lock lets a waiter destroy the semaphore as soon as it wakes.
void Semaphore::signal()
{
    std::lock_guard lock(state_->mutex);
    ++state_->count;
    state_->available.notify_one();
}

void Semaphore::wait()
{
    std::unique_lock lock(state_->mutex);
    state_->available.wait(lock, [this] { return state_->count > 0; });
    --state_->count;
}

bool Semaphore::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state_->mutex);
    if (!state_->available.wait_for(lock, timeout, [this] { return state_->count > 0; }))
        return false;
    --state_->count;
    return true;
}

}  // namespace dispatch
