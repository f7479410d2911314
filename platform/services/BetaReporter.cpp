#include "services/BetaReporter.h"

namespace services {

BetaReporter& BetaReporter::shared()
{
    static BetaReporter instance;
    return instance;
}

void BetaReporter::passCheckpoint(const std::string& name)
{
    record({"checkpoint", name, {}});
}

}  // namespace services
