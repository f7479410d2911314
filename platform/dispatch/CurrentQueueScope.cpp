#include "dispatch/CurrentQueueScope.h"

#include <algorithm>
#include <vector>

namespace dispatch {

namespace {

std::vector<const Queue*>& runningQueues()
{
    thread_local std::vector<const Queue*> queues;
    return queues;
}

}  // namespace

CurrentQueueScope::CurrentQueueScope(const Queue& queue)
{
    runningQueues().push_back(&queue);
}

CurrentQueueScope::~CurrentQueueScope()
{
    runningQueues().pop_back();
}

const Queue* CurrentQueueScope::innermost()
{
    const auto& queues = runningQueues();
    return queues.empty() ? nullptr : queues.back();
}

bool CurrentQueueScope::isInside(const Queue& queue)
{
    const auto& queues = runningQueues();
    return std::find(queues.begin(), queues.end(), &queue) != queues.end();
}

}  // namespace dispatch
