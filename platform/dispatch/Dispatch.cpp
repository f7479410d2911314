#include "dispatch/Dispatch.h"

#include <thread>

#include "base/Log.h"
#include "dispatch/CurrentQueueScope.h"
#include "dispatch/DelayedTaskTimer.h"
#include "dispatch/DispatchRequest.h"

namespace dispatch {

namespace {

const std::thread::id& mainThreadId()
{
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

// Static initialisation runs on the main thread, so take its id then rather
// than on a first call that may come from any thread.
[[maybe_unused]] const std::thread::id& mainThreadAtStartup = mainThreadId();

}  // namespace

bool isDispatchable(const std::shared_ptr<Queue>& queue, const Task& task, std::string_view operation)
{
    if (!queue) {
        base::log("dispatch: %@ without a queue; the task is dropped", operation);
        return false;
    }
    if (!task) {
        base::log("dispatch: %@ to %@ without a task; nothing to run", operation, queue->label());
        return false;
    }
    return true;
}

void async(const std::shared_ptr<Queue>& queue, Task task)
{
    if (isDispatchable(queue, task, "async"))
        queue->enqueue(std::move(task));
}

void sync(const std::shared_ptr<Queue>& queue, Task task)
{
    if (isDispatchable(queue, task, "sync"))
        queue->runSync(std::move(task));
}

void after(std::chrono::milliseconds delay, const std::shared_ptr<Queue>& queue, Task task)
{
    if (!isDispatchable(queue, task, "after"))
        return;
    DelayedTaskTimer::shared().schedule(DelayedTaskTimer::Clock::now() + delay, queue, std::move(task));
}

bool isMainThread()
{
    return std::this_thread::get_id() == mainThreadId();
}

std::string currentQueueLabel()
{
    if (const Queue* queue = CurrentQueueScope::innermost())
        return queue->label();
    return isMainThread() ? mainQueue()->label() : std::string();
}

}  // namespace dispatch
