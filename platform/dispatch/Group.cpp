#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "dispatch/Dispatch.h"
#include "dispatch/DispatchRequest.h"

namespace dispatch {

// Shared with the tasks of `Group::async`, which may outlive the group.
struct Group::State {
    std::mutex mutex;
    std::condition_variable drained;
    long entered = 0;
    std::vector<std::pair<std::shared_ptr<Queue>, Task>> notifications;

    void leave();
};

void Group::State::leave()
{
    std::vector<std::pair<std::shared_ptr<Queue>, Task>> due;
    {
        std::lock_guard lock(mutex);
        if (entered == 0) {
            base::log("dispatch: group left more often than entered; the extra leave is ignored");
            return;
        }
        if (--entered > 0)
            return;
        due.swap(notifications);
        drained.notify_all();
    }
    for (auto& [queue, task] : due)
        dispatch::async(queue, std::move(task));
}

Group::Group() : state_(std::make_shared<State>()) {}

Group::~Group() = default;

void Group::enter()
{
    std::lock_guard lock(state_->mutex);
    ++state_->entered;
}

void Group::leave()
{
    state_->leave();
}

void Group::async(const std::shared_ptr<Queue>& queue, Task task)
{
    if (!isDispatchable(queue, task, "group async"))
        return;
    enter();
    dispatch::async(queue, [state = state_, task = std::move(task)] {
        task();
        state->leave();
    });
}

void Group::notify(const std::shared_ptr<Queue>& queue, Task task)
{
    if (!isDispatchable(queue, task, "group notify"))
        return;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->entered > 0) {
            state_->notifications.emplace_back(queue, std::move(task));
            return;
        }
    }
    dispatch::async(queue, std::move(task));
}

void Group::wait()
{
    std::unique_lock lock(state_->mutex);
    state_->drained.wait(lock, [this] { return state_->entered == 0; });
}

bool Group::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state_->mutex);
    return state_->drained.wait_for(lock, timeout, [this] { return state_->entered == 0; });
}

}  // namespace dispatch
