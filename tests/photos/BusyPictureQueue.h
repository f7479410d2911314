#pragma once

#include <atomic>
#include <future>
#include <thread>

#include "photos/PictureQueue.h"

namespace photostest {

// Holds every thread of the shared picture queue until let go, so that the
// pictures asked for meanwhile wait in the queue.
class BusyPictureQueue {
public:
    BusyPictureQueue()
    {
        auto& queue = photos::PictureQueue::shared();
        for (int i = 0; i < queue.threads(); ++i)
            queue.submit(photos::PictureQueue::Level::Request, [this](const photos::PictureQueue::CancelFlag&) {
                ++running_;
                gate_.wait();
            });
        while (running_ < queue.threads())
            std::this_thread::yield();
    }
    ~BusyPictureQueue() { release(); }
    BusyPictureQueue(const BusyPictureQueue&) = delete;
    BusyPictureQueue& operator=(const BusyPictureQueue&) = delete;

    void release()
    {
        if (!released_.exchange(true))
            open_.set_value();
    }

private:
    std::promise<void> open_;
    std::shared_future<void> gate_ = open_.get_future().share();
    std::atomic<int> running_ = 0;
    std::atomic<bool> released_ = false;
};

}  // namespace photostest
