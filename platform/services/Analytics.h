#pragma once

#include <map>
#include <string>

#include "services/Service.h"

namespace services {

using Parameters = std::map<std::string, std::string>;

// The analytics client: a session started with the application key, events by
// name with or without parameters, and errors with a message and an exception.
class Analytics : public Service {
public:
    static Analytics& shared();

    void startSession(const std::string& appKey) { start(appKey); }
    void logEvent(const std::string& name, const Parameters& parameters = {});
    void logError(const std::string& identifier, const std::string& message,
                  const std::string& exception);

private:
    Analytics() : Service("Analytics") {}
};

}  // namespace services
