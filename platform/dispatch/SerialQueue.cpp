#include "dispatch/SerialQueue.h"

#include "base/Log.h"
#include "dispatch/CurrentQueueScope.h"

namespace dispatch {

SerialQueue::SerialQueue(std::string label, ThreadPool& pool) : label_(std::move(label)), pool_(pool) {}

void SerialQueue::enqueue(Task task)
{
    std::lock_guard lock(mutex_);
    entries_.push_back({std::move(task), nullptr});
    if (!held_) {
        held_ = true;
        scheduleDrain();
    }
}

void SerialQueue::scheduleDrain()
{
    pool_.submit([self = shared_from_this()] { self->drain(); });
}

void SerialQueue::drain()
{
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(mutex_);
            if (entries_.empty()) {
                held_ = false;
                return;
            }
            entry = std::move(entries_.front());
            entries_.pop_front();
        }
        if (entry.turn) {
            // The sync caller now holds the queue and restarts the drain when done.
            entry.turn->signal();
            return;
        }
        runAsCurrent(entry.task);
    }
}

void SerialQueue::runSync(Task task)
{
    if (CurrentQueueScope::isInside(*this)) {
        base::log("dispatch: sync to serial queue %@ from its own task would deadlock; "
                  "running the task inline",
                  label_);
        runAsCurrent(task);
        return;
    }
    waitForSyncTurn();
    runAsCurrent(task);
    releaseAfterSync();
}

void SerialQueue::waitForSyncTurn()
{
    std::shared_ptr<Semaphore> turn;
    {
        std::lock_guard lock(mutex_);
        if (!held_) {
            held_ = true;
            return;
        }
        turn = std::make_shared<Semaphore>();
        entries_.push_back({nullptr, turn});
    }
    turn->wait();
}

void SerialQueue::releaseAfterSync()
{
    std::lock_guard lock(mutex_);
    if (entries_.empty())
        held_ = false;
    else
        scheduleDrain();
}

void SerialQueue::runAsCurrent(const Task& task)
{
    CurrentQueueScope scope(*this);
    task();
}

}  // namespace dispatch
