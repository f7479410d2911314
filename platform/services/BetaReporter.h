#pragma once

#include <string>

#include "services/Service.h"

namespace services {

// The beta-testing session reporter: started with the application token, it
// passes named checkpoints.
class BetaReporter : public Service {
public:
    static BetaReporter& shared();

    void passCheckpoint(const std::string& name);

private:
    BetaReporter() : Service("BetaReporter") {}
};

}  // namespace services
