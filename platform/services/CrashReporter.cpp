#include "services/CrashReporter.h"

namespace services {

CrashReporter& CrashReporter::shared()
{
    static CrashReporter instance;
    return instance;
}


}  // namespace services
