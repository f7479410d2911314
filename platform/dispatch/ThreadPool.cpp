#include "dispatch/ThreadPool.h"

#include <array>
#include <chrono>
#include <pthread.h>
#include <system_error>
#include <thread>

#include "base/Log.h"
#include "dispatch/PoolWork.h"

namespace dispatch {

namespace {

// Enough for tasks that block on each other; past this a stuck program is
// better diagnosed than hidden behind hundreds of threads.
constexpr int maxThreadsPerPool = 64;
constexpr auto idleLifetime = std::chrono::seconds(10);

void nameCurrentThread(const std::string& poolName)
{
    const std::string name = ("pool." + poolName).substr(0, 15);  // the kernel's limit
    pthread_setname_np(pthread_self(), name.c_str());
}

}  // namespace

ThreadPool::ThreadPool(std::string name, int maxThreads) : name_(std::move(name)), maxThreads_(maxThreads)
{
}

ThreadPool& ThreadPool::forPriority(Priority priority)
{
    static const auto* pools = new std::array<ThreadPool*, 4>{
        new ThreadPool("high", maxThreadsPerPool), new ThreadPool("default", maxThreadsPerPool),
        new ThreadPool("low", maxThreadsPerPool), new ThreadPool("background", maxThreadsPerPool)};
    return *pools->at(std::size_t(priority));
}

void ThreadPool::submit(Task job)
{
    if (!PoolWork::shared().enter())
        return;
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (needsAnotherThread()) {
        if (threads_ < maxThreads_)
            startThread();
        else
            warnOnceAtCap();
    }
    jobArrived_.notify_one();
}

// Idle threads that were woken but have not yet taken their job still count as
// idle, so a burst of jobs is compared against them rather than against zero.
bool ThreadPool::needsAnotherThread() const
{
    return jobs_.size() > std::size_t(idleThreads_);
}

void ThreadPool::startThread()
{
    try {
        std::thread([this] { workerLoop(); }).detach();
        ++threads_;
        warnedAtCap_ = false;
    } catch (const std::system_error& error) {
        base::log("dispatch: pool %@ could not start a thread (%@); %d threads keep working", name_,
                  error.what(), threads_);
    }
}

void ThreadPool::warnOnceAtCap()
{
    if (warnedAtCap_)
        return;
    warnedAtCap_ = true;
    base::log("dispatch: all %d threads of pool %@ are busy; new tasks wait for one to finish", threads_,
              name_);
}

void ThreadPool::workerLoop()
{
    nameCurrentThread(name_);
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleThreads_;
        const bool hasJob = jobArrived_.wait_for(lock, idleLifetime, [this] { return !jobs_.empty(); });
        --idleThreads_;
        if (!hasJob) {
            --threads_;
            return;
        }
        Task job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // what the job captured is released outside the lock, and before it stops counting
        PoolWork::shared().leave();
        lock.lock();
    }
}

}  // namespace dispatch
