#include "services/SocialLogin.h"

#include "foundation/Configuration.h"

namespace services {

SocialLogin& SocialLogin::shared()
{
    static SocialLogin instance;
    return instance;
}

bool SocialLogin::handleOpenURL(const std::string& url, const std::string& sourceApplication)
{
    const auto scheme = foundation::Configuration::shared().value("SocialLoginURLScheme");
    const bool accepted = scheme && url.rfind(*scheme + ":", 0) == 0;
    recordAlways({"url", url, {{"sourceApplication", sourceApplication}, {"accepted", accepted ? "1" : "0"}}});
    return accepted;
}

}  // namespace services
