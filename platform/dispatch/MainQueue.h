#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "dispatch/Dispatch.h"

namespace dispatch {

// Tasks for the main thread, in order. While an application object exists every
// task also posts a wake-up to the Qt event loop, so a running loop picks the
// tasks up; the testing helpers run them directly.
class MainQueue final : public Queue {
public:
    // Never destroyed: threads may post to it while the process exits.
    static const std::shared_ptr<MainQueue>& instance();

    const std::string& label() const override { return label_; }
    bool isSerial() const override { return true; }

    // Called on the main thread when a Qt application object is made or goes away.
    void attachToApplication();
    void detachFromApplication();

    // On the main thread: runs tasks until none is left, including those they post.
    void runPendingTasks();
    // On the main thread: runs the tasks queued now, not those they post.
    void runTasksQueuedNow();
    bool hasTasks();
    // Returns once a task is waiting or the time ran out.
    void waitForTask(std::chrono::milliseconds timeout);
    std::uint64_t tasksRun() const { return tasksRun_.load(); }

protected:
    void enqueue(Task task) override;
    void runSync(Task task) override;

private:
    bool runNextTask();

    const std::string label_ = "main";
    std::mutex mutex_;
    std::condition_variable taskArrived_;
    std::deque<Task> tasks_;
    bool attached_ = false;
    std::atomic<std::uint64_t> tasksRun_ = 0;
};

}  // namespace dispatch
