#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace photos {

// The work of making pictures, on a few threads, so that what a grid shows never
// waits behind what it no longer shows. Requests run before caching ahead, and
// caching before background previews; within a level the newest job runs first.
// A job cancelled before it starts never runs; a running one reads its flag before
// it answers. Background jobs run only while no request or caching job waits or
// runs, once nothing has been asked for a quiet moment (a grid being scrolled
// keeps asking), and on at most a quarter of the threads, so a request finds a thread free at once
// or as soon as one job ends.
class PictureQueue {
public:
    enum class Level { Request, Caching, Background };
    using JobID = std::int32_t;
    using CancelFlag = std::shared_ptr<const std::atomic<bool>>;
    using Job = std::function<void(const CancelFlag& cancelled)>;
    using Clock = std::chrono::steady_clock;

    static PictureQueue& shared();
    PictureQueue(int threads, Clock::duration quietBeforeBackground);
    // Waits for the jobs left to run.
    ~PictureQueue();
    PictureQueue(const PictureQueue&) = delete;
    PictureQueue& operator=(const PictureQueue&) = delete;

    int threads() const { return threads_; }
    // Ids start at 1 and are never given twice.
    JobID submit(Level level, Job job);
    // A job that is unknown, or finished with its answers delivered, is passed over.
    void cancel(JobID id);
    // Returns once no request or caching job waits or runs; background work may go on.
    void waitForForegroundJobs();

private:
    struct Entry {
        JobID id = 0;
        Level level = Level::Request;
        Job job;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void startDrainer();
    void drain();
    bool takeNext(Entry& entry);
    bool takeFrom(std::vector<Entry>& stack, Entry& entry);
    bool backgroundWaits() const;
    bool foregroundWaits() const;
    void finish(const Entry& entry);
    void forgetFinishedJobs();

    const int threads_;
    const int backgroundThreads_;
    const Clock::duration quietBeforeBackground_;
    std::mutex mutex_;
    std::condition_variable drained_;
    std::condition_variable foregroundDone_;
    std::condition_variable workArrived_;
    std::array<std::vector<Entry>, 3> waiting_;  // by level, the newest last
    // Every job whose flag someone still holds: waiting, running, or with an answer on its way.
    std::unordered_map<JobID, std::weak_ptr<std::atomic<bool>>> flags_;
    std::size_t nextForgetting_ = 64;
    int drainers_ = 0;
    int foregroundRunning_ = 0;
    int backgroundRunning_ = 0;
    // The last submission, or the end of the last request or caching job.
    Clock::time_point lastActivity_{};
    bool waitingForQuiet_ = false;
    JobID lastID_ = 0;
};

}  // namespace photos
