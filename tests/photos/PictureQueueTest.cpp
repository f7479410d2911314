/*
 * Tests the picture queue's scheduling through a Journal that records the order jobs ran in and
 * can hold a job's thread until released. Each test first fills threads with held jobs, so that
 * later submissions pile up in the queue, and then releases them and checks what ran. The checks
 * cover: requests before caching before background, newest first within a level, and cancelled
 * jobs never run. They also cover a running job seeing its cancel flag, background work yielding
 * threads to requests, and waitForForegroundJobs ending only once no foreground job is left.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "photos/PictureQueue.h"

namespace {

using photos::PictureQueue;
using Level = PictureQueue::Level;

// Records which jobs ran, in order; a job may hold its thread until let go.
class Journal {
public:
    PictureQueue::Job job(std::string name, bool hold = false)
    {
        // The closure captures this, so the Journal must outlive every job the queue can still
        // run; name and hold are copied in.
        return [this, name = std::move(name), hold](const PictureQueue::CancelFlag&) {
            std::unique_lock lock(mutex_);
            ran_.push_back(name);
            // Counted as running before the wait, so waitForRunning sees a held job, and
            // notify_all wakes any waitUntil caller.
            ++running_;
            changed_.notify_all();
            // Returns at once when hold is false; otherwise waits for release(), and the wait
            // gives up the mutex so other jobs and the test thread can go on.
            changed_.wait(lock, [&] { return !hold || released_; });
            --running_;
            ++finished_;
            changed_.notify_all();
        };
    }
    void waitUntil(const std::function<bool()>& done)
    {
        std::unique_lock lock(mutex_);
        // The 20-second bound turns a scheduling fault into a failure instead of a hang;
        // ASSERT_TRUE leaves only this helper.
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(20), done));
    }
    void waitForRunning(int count) { waitUntil([&] { return running_ == count; }); }
    void waitForFinished(int count) { waitUntil([&] { return finished_ == count; }); }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> ran()
    {
        std::lock_guard lock(mutex_);
        return ran_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> ran_;
    int running_ = 0;
    int finished_ = 0;
    bool released_ = false;
};

TEST(PictureQueueTest, RequestsBeforeCachingBeforeBackgroundNewestFirstAndCancelledJobsNeverRun)
{
    // One thread: once "busy" holds it, all seven later jobs queue. Request 2 is cancelled, so six
    // of them run, newest first within each level, after busy, which makes 7 finished.
    PictureQueue queue(1, {});
    Journal journal;
    queue.submit(Level::Request, journal.job("busy", true));
    // Waiting until busy runs makes sure none of the later jobs can be picked before the queue has
    // seen them all.
    journal.waitForRunning(1);
    queue.submit(Level::Background, journal.job("background 1"));
    queue.submit(Level::Caching, journal.job("caching 1"));
    queue.submit(Level::Request, journal.job("request 1"));
    const auto scrolledAway = queue.submit(Level::Request, journal.job("request 2"));
    queue.submit(Level::Background, journal.job("background 2"));
    queue.submit(Level::Caching, journal.job("caching 2"));
    queue.submit(Level::Request, journal.job("request 3"));
    queue.cancel(scrolledAway);
    journal.release();
    journal.waitForFinished(7);
    EXPECT_EQ(journal.ran(), (std::vector<std::string>{"busy", "request 3", "request 1", "caching 2", "caching 1",
                                                       "background 2", "background 1"}));
}

TEST(PictureQueueTest, ARunningJobSeesItsCancellation)
{
    PictureQueue queue(1, {});
    std::promise<void> started;
    std::promise<void> sawCancellation;
    std::atomic<bool> giveUp = false;
    const auto id = queue.submit(Level::Request, [&](const PictureQueue::CancelFlag& cancelled) {
        started.set_value();
        // Spins until the cancel flag is set or the test gives up.
        while (!*cancelled && !giveUp)
            std::this_thread::yield();
        if (*cancelled)
            sawCancellation.set_value();
    });
    started.get_future().wait();
    queue.cancel(id);
    EXPECT_EQ(sawCancellation.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Set after the check, so a job that never saw its cancellation still ends before the promises
    // and the queue go.
    giveUp = true;
}

TEST(PictureQueueTest, BackgroundWorkWaitsWhileRequestsRun)
{
    // Two threads: with "shown" holding one, "scrolled to" takes the other, while background waits
    // until no request runs.
    PictureQueue queue(2, {});
    Journal journal;
    queue.submit(Level::Request, journal.job("shown", true));
    journal.waitForRunning(1);
    queue.submit(Level::Background, journal.job("background"));
    queue.submit(Level::Request, journal.job("scrolled to"));
    // The first to finish is "scrolled to", since "shown" is held and background has not started.
    journal.waitForFinished(1);
    EXPECT_EQ(journal.ran(), (std::vector<std::string>{"shown", "scrolled to"}));
    journal.release();
    journal.waitForFinished(3);
    EXPECT_EQ(journal.ran(), (std::vector<std::string>{"shown", "scrolled to", "background"}));
}

// Background work holds a quarter of the threads: a request finds one free while it runs.
TEST(PictureQueueTest, BackgroundWorkLeavesThreadsForRequests)
{
    // Four threads, so background takes one: the first background job runs and the three requests
    // take the other three.
    PictureQueue queue(4, {});
    Journal background;
    for (int i = 0; i < 4; ++i)
        queue.submit(Level::Background, background.job("background", true));
    background.waitForRunning(1);
    Journal requests;
    for (int i = 0; i < 3; ++i)
        queue.submit(Level::Request, requests.job("request", true));
    requests.waitForRunning(3);
    EXPECT_EQ(background.ran().size(), 1u);
    requests.release();
    background.release();
    requests.waitForFinished(3);
    background.waitForFinished(4);
}

// What a benchmark's next run waits for: no request or caching job left, cancelled ones included.
TEST(PictureQueueTest, WaitingForForegroundJobsEndsWhenTheLastHasRunOrBeenCancelled)
{
    // One thread held by the request. The cancelled caching job never runs, so the wait's end
    // hinges on the held request alone: it must still be waiting at 100 ms and done after release.
    PictureQueue queue(1, {});
    Journal journal;
    queue.submit(Level::Request, journal.job("request", true));
    journal.waitForRunning(1);
    const auto cancelled = queue.submit(Level::Caching, journal.job("cancelled caching"));
    queue.cancel(cancelled);
    auto waited = std::async(std::launch::async, [&] { queue.waitForForegroundJobs(); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    journal.release();
    EXPECT_EQ(waited.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(journal.ran(), std::vector<std::string>{"request"});
}

}  // namespace
