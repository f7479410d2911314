#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "services/Service.h"

namespace services {

// Opens a URL with the desktop's handler (xdg-open, given the URL as one argument,
// never through a shell).
class UrlOpener : public Service {
public:
    using Launcher = std::function<bool(const std::string& url)>;

    static UrlOpener& shared();

    bool openURL(const std::string& url);
    // Tests: launch nothing, record only.
    void setLauncher(Launcher launcher);

private:
    UrlOpener();

    std::mutex mutex_;
    Launcher launcher_;
};

}  // namespace services
