#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "dispatch/Dispatch.h"

namespace dispatch {

// Worker threads for one priority. A job that finds every thread busy (running
// or blocked in its task) gets a new thread, up to a cap; idle threads retire.
class ThreadPool {
public:
    ThreadPool(std::string name, int maxThreads);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Process-wide and never destroyed: detached workers may still run at exit.
    static ThreadPool& forPriority(Priority priority);

    const std::string& name() const { return name_; }
    // Once the pools' work has closed at exit, jobs are dropped.
    void submit(Task job);

private:
    bool needsAnotherThread() const;
    void startThread();
    void workerLoop();
    void warnOnceAtCap();

    const std::string name_;
    const int maxThreads_;
    std::mutex mutex_;
    std::condition_variable jobArrived_;
    std::deque<Task> jobs_;
    int threads_ = 0;
    int idleThreads_ = 0;
    bool warnedAtCap_ = false;
};

}  // namespace dispatch
