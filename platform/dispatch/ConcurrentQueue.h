#pragma once

#include <memory>
#include <string>

#include "dispatch/Dispatch.h"
#include "dispatch/ThreadPool.h"

namespace dispatch {

// Runs every task on its own pool thread as soon as one is free; a sync runs on
// the caller's thread, as nothing orders it against the queue's other tasks.
class ConcurrentQueue final : public Queue, public std::enable_shared_from_this<ConcurrentQueue> {
public:
    ConcurrentQueue(std::string label, ThreadPool& pool);

    const std::string& label() const override { return label_; }
    bool isSerial() const override { return false; }

protected:
    void enqueue(Task task) override;
    void runSync(Task task) override;

private:
    const std::string label_;
    ThreadPool& pool_;
};

}  // namespace dispatch
