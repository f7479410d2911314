#include "photos/PictureQueue.h"

#include <algorithm>
#include <thread>

#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"

namespace photos {

PictureQueue& PictureQueue::shared()
{
    // Never destroyed: its jobs run on the global queues, which stop at exit.
    static auto* queue = new PictureQueue(int(std::max(2u, std::thread::hardware_concurrency())));
    return *queue;
}

PictureQueue::PictureQueue(int threads) : threads_(threads), backgroundThreads_(std::max(1, threads / 4)) {}

PictureQueue::~PictureQueue()
{
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return drainers_ == 0; });
}

PictureQueue::JobID PictureQueue::submit(Level level, Job job)
{
    std::lock_guard lock(mutex_);
    const JobID id = ++lastID_;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    forgetFinishedJobs();
    flags_.emplace(id, cancelled);
    waiting_[std::size_t(level)].push_back({id, level, std::move(job), std::move(cancelled)});
    if (drainers_ < threads_) {
        ++drainers_;
        dispatch::async(dispatch::globalQueue(dispatch::Priority::High), [this] { drain(); });
    }
    return id;
}

void PictureQueue::cancel(JobID id)
{
    std::lock_guard lock(mutex_);
    if (const auto it = flags_.find(id); it != flags_.end())
        if (const auto flag = it->second.lock())
            *flag = true;
}

// Each drainer runs jobs until none it may take is left.
void PictureQueue::drain()
{
    Entry entry;
    while (takeNext(entry)) {
        entry.job(entry.cancelled);
        entry.job = nullptr;  // what it holds goes outside the lock
        finish(entry);
    }
}

bool PictureQueue::takeNext(Entry& entry)
{
    std::lock_guard lock(mutex_);
    const bool stopping = dispatch::queuesStopping();
    for (auto& stack : waiting_) {
        while (!stack.empty()) {
            if (stack.back().level == Level::Background && backgroundRunning_ >= backgroundThreads_)
                break;
            entry = std::move(stack.back());
            stack.pop_back();
            if (*entry.cancelled || stopping)
                continue;
            backgroundRunning_ += entry.level == Level::Background;
            return true;
        }
    }
    entry = {};
    if (--drainers_ == 0)
        drained_.notify_all();
    return false;
}

void PictureQueue::finish(const Entry& entry)
{
    std::lock_guard lock(mutex_);
    backgroundRunning_ -= entry.level == Level::Background;
}

// Called with the lock held; the table is swept each time it has doubled.
void PictureQueue::forgetFinishedJobs()
{
    if (flags_.size() < nextForgetting_)
        return;
    std::erase_if(flags_, [](const auto& job) { return job.second.expired(); });
    nextForgetting_ = std::max<std::size_t>(64, flags_.size() * 2);
}

}  // namespace photos
