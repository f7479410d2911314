#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "services/Service.h"

namespace services {

// Opens a URL with the desktop's handler (xdg-open, given the URL as one argument,
// never through a shell), and says whether the desktop has a handler for it:
// http and https always, any other scheme when the desktop names a program for
// it (xdg-mime's default for "x-scheme-handler/<scheme>", from its desktop files).
class UrlOpener : public Service {
public:
    using Launcher = std::function<bool(const std::string& url)>;
    // Whether a program is registered for the scheme (lower case, without colon).
    using SchemeQuery = std::function<bool(const std::string& scheme)>;

    static UrlOpener& shared();

    bool openURL(const std::string& url);
    // False for a URL without a scheme or with a scheme nothing handles.
    bool canOpenURL(const std::string& url);
    // Tests: launch nothing, record only; answer for the desktop.
    void setLauncher(Launcher launcher);
    void setSchemeQuery(SchemeQuery query);

private:
    UrlOpener();

    std::mutex mutex_;
    Launcher launcher_;
    SchemeQuery schemeQuery_;
};

}  // namespace services
