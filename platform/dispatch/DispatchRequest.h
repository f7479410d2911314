#pragma once

#include <memory>
#include <string_view>

#include "dispatch/Dispatch.h"

namespace dispatch {

// False, with a log line naming the operation, when there is no queue or no task.
bool isDispatchable(const std::shared_ptr<Queue>& queue, const Task& task, std::string_view operation);

}  // namespace dispatch
