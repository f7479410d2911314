#include "photos/PictureQueue.h"

#include <algorithm>
#include <thread>

#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"

namespace photos {

namespace {

constexpr auto kQuietBeforeBackground = std::chrono::milliseconds(500);

}  // namespace

PictureQueue& PictureQueue::shared()
{
    // Never destroyed: its jobs run on the global queues, which stop at exit.
    static auto* queue =
        new PictureQueue(int(std::max(2u, std::thread::hardware_concurrency())), kQuietBeforeBackground);
    return *queue;
}

PictureQueue::PictureQueue(int threads, Clock::duration quietBeforeBackground)
    : threads_(threads), backgroundThreads_(std::max(1, threads / 4)), quietBeforeBackground_(quietBeforeBackground)
{
}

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
    // Background work queued now waits a quiet moment too: a grid is likely to ask for its first screen.
    lastActivity_ = Clock::now();
    if (drainers_ < threads_)
        startDrainer();
    workArrived_.notify_one();
    return id;
}

void PictureQueue::cancel(JobID id)
{
    std::lock_guard lock(mutex_);
    if (const auto it = flags_.find(id); it != flags_.end())
        if (const auto flag = it->second.lock())
            *flag = true;
}

void PictureQueue::waitForForegroundJobs()
{
    std::unique_lock lock(mutex_);
    foregroundDone_.wait(lock, [this] { return foregroundRunning_ == 0 && !foregroundWaits(); });
}

// Called with the lock held.
bool PictureQueue::foregroundWaits() const
{
    return !waiting_[std::size_t(Level::Request)].empty() || !waiting_[std::size_t(Level::Caching)].empty();
}

// Called with the lock held.
void PictureQueue::startDrainer()
{
    ++drainers_;
    dispatch::async(dispatch::globalQueue(dispatch::Priority::High), [this] { drain(); });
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

// One drainer stays while background work waits for a quiet moment, and takes
// whatever comes first: a request, or the background work once it is quiet.
bool PictureQueue::takeNext(Entry& entry)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (takeFrom(waiting_[std::size_t(Level::Request)], entry) ||
            takeFrom(waiting_[std::size_t(Level::Caching)], entry)) {
            ++foregroundRunning_;
            return true;
        }
        if (foregroundRunning_ == 0)  // the last foreground jobs may have been cancelled ones, dropped
            foregroundDone_.notify_all();
        if (!backgroundWaits() || waitingForQuiet_)
            break;
        const auto quietFrom = lastActivity_ + quietBeforeBackground_;
        if (Clock::now() >= quietFrom && takeFrom(waiting_[std::size_t(Level::Background)], entry)) {
            ++backgroundRunning_;
            return true;
        }
        waitingForQuiet_ = true;
        workArrived_.wait_until(lock, quietFrom);
        waitingForQuiet_ = false;
    }
    entry = {};
    if (--drainers_ == 0)
        drained_.notify_all();
    return false;
}

// Called with the lock held; cancelled jobs, and every job once the program ends, are dropped on the way.
bool PictureQueue::takeFrom(std::vector<Entry>& stack, Entry& entry)
{
    const bool stopping = dispatch::queuesStopping();
    while (!stack.empty()) {
        entry = std::move(stack.back());
        stack.pop_back();
        if (!*entry.cancelled && !stopping)
            return true;
    }
    return false;
}

// Called with the lock held: background work is waiting and may run once it is quiet.
bool PictureQueue::backgroundWaits() const
{
    return !waiting_[std::size_t(Level::Background)].empty() && foregroundRunning_ == 0 &&
           backgroundRunning_ < backgroundThreads_;
}

void PictureQueue::finish(const Entry& entry)
{
    std::lock_guard lock(mutex_);
    if (entry.level == Level::Background) {
        --backgroundRunning_;
        return;
    }
    --foregroundRunning_;
    lastActivity_ = Clock::now();
    if (foregroundRunning_ == 0 && !foregroundWaits())
        foregroundDone_.notify_all();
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
