#pragma once

#include <string>

#include "services/Service.h"

namespace services {

// The social-login client. Its session accepts the URLs of the configured login
// scheme ("SocialLoginURLScheme"); it is told every URL it is offered.
class SocialLogin : public Service {
public:
    static SocialLogin& shared();

    bool handleOpenURL(const std::string& url, const std::string& sourceApplication);

private:
    SocialLogin() : Service("SocialLogin") {}
};

}  // namespace services
