#include "services/Analytics.h"

namespace services {

Analytics& Analytics::shared()
{
    static Analytics instance;
    return instance;
}

void Analytics::logEvent(const std::string& name, const Parameters& parameters)
{
    record({"event", name, parameters});
}

void Analytics::logError(const std::string& identifier, const std::string& message,
                         const std::string& exception)
{
    record({"error", identifier, {{"message", message}, {"exception", exception}}});
}

}  // namespace services
