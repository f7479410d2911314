#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace coreimage {

// A fixed set of threads, one per core less the caller, that share the work
// of parallel loops. The calling thread always works on its own loop too, so
// a loop finishes even while every worker is busy with other callers' loops.
class WorkerPool {
public:
    static WorkerPool& shared();

    explicit WorkerPool(int workerCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads that can work on one loop: the workers and the caller.
    int concurrency() const { return int(workers_.size()) + 1; }

    // Runs body(0) ... body(count - 1), each once, on at most `parallelism`
    // threads at a time (the caller included), and returns when all have run.
    void parallelFor(std::size_t count, int parallelism, const std::function<void(std::size_t)>& body);

private:
    struct Loop;

    void workerMain();
    static void work(Loop& loop);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Loop>> pending_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace coreimage
