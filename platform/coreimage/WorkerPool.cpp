#include "coreimage/WorkerPool.h"

#include <algorithm>
#include <atomic>

namespace coreimage {

struct WorkerPool::Loop {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* body = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex mutex;
    std::condition_variable done;
};

WorkerPool& WorkerPool::shared()
{
    static WorkerPool pool(int(std::max(1u, std::thread::hardware_concurrency())) - 1);
    return pool;
}

WorkerPool::WorkerPool(int workerCount)
{
    for (int i = 0; i < workerCount; ++i)
        workers_.emplace_back([this] { workerMain(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void WorkerPool::parallelFor(std::size_t count, int parallelism, const std::function<void(std::size_t)>& body)
{
    if (count == 0)
        return;
    const std::size_t helpers =
        std::min({count - 1, workers_.size(), std::size_t(std::max(parallelism, 1) - 1)});
    if (helpers == 0) {
        for (std::size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    auto loop = std::make_shared<Loop>();
    loop->count = count;
    loop->body = &body;
    {
        std::lock_guard lock(mutex_);
        pending_.insert(pending_.end(), helpers, loop);
    }
    for (std::size_t i = 0; i < helpers; ++i)
        wake_.notify_one();
    work(*loop);
    std::unique_lock lock(loop->mutex);
    loop->done.wait(lock, [&] { return loop->finished.load() == count; });
}

void WorkerPool::work(Loop& loop)
{
    for (std::size_t i = loop.next.fetch_add(1); i < loop.count; i = loop.next.fetch_add(1)) {
        (*loop.body)(i);
        if (loop.finished.fetch_add(1) + 1 == loop.count) {
            std::lock_guard lock(loop.mutex);
            loop.done.notify_all();
        }
    }
}

void WorkerPool::workerMain()
{
    for (;;) {
        std::shared_ptr<Loop> loop;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty())
                return;
            loop = std::move(pending_.front());
            pending_.pop_front();
        }
        work(*loop);
    }
}

}  // namespace coreimage
