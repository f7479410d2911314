#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace dispatch {
class Queue;
}

// The effect passes of a canvas, run one at a time in the order they were
// asked for, with the steps that must wait for them (an export) in between. A
// pass reads its cells on the main queue when its turn comes, computes each
// cell on the processing queue and hands the result back to the main queue,
// where the owner applies it only if the cell still holds what it was computed
// from; the pass's end comes on the main queue after all of its cells. The
// owner's closures hold the owner as they need to: the queue holds only them.
// Main thread only.
class EffectPassQueue : public std::enable_shared_from_this<EffectPassQueue> {
public:
    // Runs on the processing queue; answers what to do on the main queue, or nothing.
    using CellWork = std::function<std::function<void()>()>;
    struct Pass {
        std::function<std::vector<CellWork>()> readCells;
        std::function<void()> end;
    };

    static std::shared_ptr<EffectPassQueue> create(std::shared_ptr<dispatch::Queue> processingQueue);

    const std::shared_ptr<dispatch::Queue>& processingQueue() const { return processingQueue_; }
    void setProcessingQueue(std::shared_ptr<dispatch::Queue> queue) { processingQueue_ = std::move(queue); }

    void enqueuePass(Pass pass);
    // Runs on the main queue once everything asked for before it has ended.
    void enqueueStep(std::function<void()> step);

private:
    explicit EffectPassQueue(std::shared_ptr<dispatch::Queue> processingQueue);
    void run(Pass pass);
    // Each pending step calls stepFinished at its end.
    void enqueue(std::function<void()> step);
    void stepFinished();

    std::shared_ptr<dispatch::Queue> processingQueue_;
    std::deque<std::function<void()>> pendingSteps_;
    bool stepRunning_ = false;
};
