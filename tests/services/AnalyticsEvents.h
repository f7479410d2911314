#pragma once

#include <string>
#include <vector>

#include "services/Analytics.h"

namespace servicestest {

// The names of the events the analytics client recorded, in order.
inline std::vector<std::string> loggedEventNames()
{
    std::vector<std::string> names;
    for (const auto& record : services::Analytics::shared().records())
        if (record.kind == "event")
            names.push_back(record.name);
    return names;
}

}  // namespace servicestest
