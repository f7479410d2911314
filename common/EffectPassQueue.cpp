#include "common/EffectPassQueue.h"

#include "dispatch/Dispatch.h"

std::shared_ptr<EffectPassQueue> EffectPassQueue::create(std::shared_ptr<dispatch::Queue> processingQueue)
{
    return std::shared_ptr<EffectPassQueue>(new EffectPassQueue(std::move(processingQueue)));
}

EffectPassQueue::EffectPassQueue(std::shared_ptr<dispatch::Queue> processingQueue)
    : processingQueue_(std::move(processingQueue))
{
}

void EffectPassQueue::enqueuePass(Pass pass)
{
    enqueue([self = shared_from_this(), pass = std::move(pass)]() mutable { self->run(std::move(pass)); });
}

void EffectPassQueue::enqueueStep(std::function<void()> step)
{
    enqueue([self = shared_from_this(), step = std::move(step)] {
        step();
        self->stepFinished();
    });
}

// The end moves on to the main queue rather than being copied, so that nothing
// the owner's closures hold is let go on the processing queue.
void EffectPassQueue::run(Pass pass)
{
    dispatch::async(processingQueue_, [self = shared_from_this(), cells = pass.readCells(),
                                       end = std::move(pass.end)]() mutable {
        for (const auto& cell : cells) {
            if (auto apply = cell())
                dispatch::async(dispatch::mainQueue(), std::move(apply));
        }
        dispatch::async(dispatch::mainQueue(), [self = std::move(self), end = std::move(end)] {
            end();
            self->stepFinished();
        });
    });
}

void EffectPassQueue::enqueue(std::function<void()> step)
{
    pendingSteps_.push_back(std::move(step));
    if (!stepRunning_)
        stepFinished();
}

void EffectPassQueue::stepFinished()
{
    stepRunning_ = !pendingSteps_.empty();
    if (!stepRunning_)
        return;
    const auto step = std::move(pendingSteps_.front());
    pendingSteps_.pop_front();
    step();
}
