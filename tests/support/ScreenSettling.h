#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/Analytics.h"
#include "ui/Testing.h"

namespace testsupport {

// Lets frames of virtual time pass (the main queue, where background work
// answers, runs at each) until the condition holds; false after `frames` frames without it.
inline bool settleUntil(const std::function<bool()>& condition, int frames = 2000)
{
    for (int frame = 0; frame < frames; ++frame) {
        ui::testing::advance(ui::testing::kFrame);
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The analytics events of that name logged so far.
inline std::vector<std::string> loggedEvents(const std::string& name)
{
    std::vector<std::string> found;
    for (const auto& record : services::Analytics::shared().records())
        if (record.kind == "event" && record.name == name)
            found.push_back(record.name);
    return found;
}

}  // namespace testsupport
