#pragma once

#include <string>
#include <vector>

#include "dispatch/Dispatch.h"

namespace testqueue {

// A queue whose tasks run only when the test says, on the test's thread, so
// that work meant for the background lands at a chosen moment.
class HeldQueue : public dispatch::Queue {
public:
    const std::string& label() const override { return label_; }
    bool isSerial() const override { return true; }
    std::size_t heldCount() const { return tasks_.size(); }
    // The tasks held so far, in order; those they add wait for the next call.
    void runHeld()
    {
        auto tasks = std::move(tasks_);
        tasks_.clear();
        for (const auto& task : tasks)
            task();
    }

protected:
    void enqueue(dispatch::Task task) override { tasks_.push_back(std::move(task)); }
    void runSync(dispatch::Task task) override { task(); }

private:
    std::string label_ = "test.held";
    std::vector<dispatch::Task> tasks_;
};

}  // namespace testqueue
