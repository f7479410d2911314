#include "dispatch/ConcurrentQueue.h"

#include "dispatch/CurrentQueueScope.h"

namespace dispatch {

ConcurrentQueue::ConcurrentQueue(std::string label, ThreadPool& pool) : label_(std::move(label)), pool_(pool)
{
}

void ConcurrentQueue::enqueue(Task task)
{
    pool_.submit([self = shared_from_this(), task = std::move(task)] {
        CurrentQueueScope scope(*self);
        task();
    });
}

void ConcurrentQueue::runSync(Task task)
{
    CurrentQueueScope scope(*this);
    task();
}

}  // namespace dispatch
