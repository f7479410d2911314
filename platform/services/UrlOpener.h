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
// Whether a URL was opened is known once xdg-open has finished: its exit status
// says so, and what it wrote on failure goes to the log.
class UrlOpener : public Service {
public:
    using Completion = std::function<void(bool opened)>;
    // Hands the URL over and calls `done` once with whether it was opened.
    using Launcher = std::function<void(const std::string& url, Completion done)>;
    // Whether a program is registered for the scheme (lower case, without colon).
    using SchemeQuery = std::function<bool(const std::string& scheme)>;

    static UrlOpener& shared();

    // Records "url" with "opened" "1" or "0" and calls the completion, on the
    // calling thread (whose event loop must run), once the desktop has answered.
    void openURL(const std::string& url, Completion completion = {});
    // False for a URL without a scheme or with a scheme nothing handles.
    bool canOpenURL(const std::string& url);
    // Tests: launch nothing, record only (none: the desktop's again); answer for the desktop.
    void setLauncher(Launcher launcher);
    void setSchemeQuery(SchemeQuery query);

private:
    UrlOpener();

    std::mutex mutex_;
    Launcher launcher_;
    SchemeQuery schemeQuery_;
};

}  // namespace services
