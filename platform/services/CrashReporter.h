#pragma once

#include <string>

#include "services/Service.h"

namespace services {

// Started once with its key; what it would report happens after a crash, which
// the process's own logs and the analytics error record already keep.
class CrashReporter : public Service {
public:
    static CrashReporter& shared();

private:
    CrashReporter() : Service("CrashReporter") {}
};

}  // namespace services
