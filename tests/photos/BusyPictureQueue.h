#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "photos/PictureQueue.h"

namespace photostest {

// Holds every thread of the shared picture queue until let go, so that the
// pictures asked for meanwhile wait in the queue. Its jobs hold what they wait
// on themselves: one may reach its wait after the holder is gone.
class BusyPictureQueue {
public:
    BusyPictureQueue()
    {
        auto& queue = photos::PictureQueue::shared();
        for (int i = 0; i < queue.threads(); ++i)
            queue.submit(photos::PictureQueue::Level::Request,
                         [gate = gate_, running = running_](const photos::PictureQueue::CancelFlag&) {
                             ++*running;
                             gate.wait();
                         });
        while (*running_ < queue.threads())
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
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> released_ = false;
};

}  // namespace photostest
