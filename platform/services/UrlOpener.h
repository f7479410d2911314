#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "services/Service.h"

namespace services {

// Opens a URL with the program the desktop's application registry names for its
// scheme (GIO's default for "x-scheme-handler/<scheme>", from the desktop entries
// and mimeapps lists), and says whether there is one. Both answers come at once,
// without running another program: a URL is opened once its program has started.
class UrlOpener : public Service {
public:
    using Completion = std::function<void(bool opened)>;
    // Hands the URL over and calls `done` once with whether it was opened.
    using Launcher = std::function<void(const std::string& url, Completion done)>;
    // Whether a program is registered for the scheme (lower case, without colon).
    using SchemeQuery = std::function<bool(const std::string& scheme)>;

    static UrlOpener& shared();

    // Records "url" with "opened" "1" or "0" and calls the completion with it.
    void openURL(const std::string& url, Completion completion = {});
    // False for a URL without a scheme or with a scheme nothing handles.
    bool canOpenURL(const std::string& url);
    // Tests: launch nothing, record only; answer for the desktop (none: the desktop's again).
    void setLauncher(Launcher launcher);
    void setSchemeQuery(SchemeQuery query);

private:
    UrlOpener();

    std::mutex mutex_;
    Launcher launcher_;
    SchemeQuery schemeQuery_;
};

}  // namespace services
