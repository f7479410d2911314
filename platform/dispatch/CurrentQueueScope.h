#pragma once

#include "dispatch/Dispatch.h"

namespace dispatch {

// Marks the calling thread as running a task of `queue` while it lives. Scopes
// nest: a task that syncs to another queue runs inside both.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const Queue& queue);
    ~CurrentQueueScope();
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;

    // The queue of the innermost running task, or null.
    static const Queue* innermost();
    static bool isInside(const Queue& queue);
};

}  // namespace dispatch
