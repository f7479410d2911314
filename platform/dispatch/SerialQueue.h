#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "dispatch/Dispatch.h"
#include "dispatch/ThreadPool.h"

namespace dispatch {

// Runs its tasks one at a time in order on pool threads. A sync waits for its
// turn in the line, then runs on the caller's thread while the queue stays held.
class SerialQueue final : public Queue, public std::enable_shared_from_this<SerialQueue> {
public:
    SerialQueue(std::string label, ThreadPool& pool);

    const std::string& label() const override { return label_; }
    bool isSerial() const override { return true; }

protected:
    void enqueue(Task task) override;
    void runSync(Task task) override;

private:
    // Either a task, or the turn of a sync caller waiting on `turn`.
    struct Entry {
        Task task;
        std::shared_ptr<Semaphore> turn;
    };

    void scheduleDrain();
    void drain();
    void waitForSyncTurn();
    void releaseAfterSync();
    void runAsCurrent(const Task& task);

    const std::string label_;
    ThreadPool& pool_;
    std::mutex mutex_;
    std::deque<Entry> entries_;
    bool held_ = false;  // a pool thread drains, or a sync caller runs
};

}  // namespace dispatch
