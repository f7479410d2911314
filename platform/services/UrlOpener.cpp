#include "services/UrlOpener.h"

#include <gio/gio.h>

#include <QUrl>

#include "base/Log.h"

namespace services {

namespace {

bool desktopHasHandler(const std::string& scheme)
{
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler)
        return false;
    g_object_unref(handler);
    return true;
}

// Starting the handler is the answer: what the program does with the URL afterwards is its own.
void openWithDesktop(const std::string& url, UrlOpener::Completion done)
{
    GError* error = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    if (!opened) {
        base::log("The desktop could not open %@: %@", url, std::string(error ? error->message : ""));
        g_clear_error(&error);
    }
    done(opened);
}

}  // namespace

UrlOpener& UrlOpener::shared()
{
    static UrlOpener instance;
    return instance;
}

UrlOpener::UrlOpener()
    : Service("UrlOpener"), launcher_(openWithDesktop), schemeQuery_(desktopHasHandler)
{
}

void UrlOpener::openURL(const std::string& url, Completion completion)
{
    Launcher launcher;
    {
        std::lock_guard lock(mutex_);
        launcher = launcher_;
    }
    launcher(url, [this, url, completion = std::move(completion)](bool opened) {
        recordAlways({"url", url, {{"opened", opened ? "1" : "0"}}});
        if (completion)
            completion(opened);
    });
}

bool UrlOpener::canOpenURL(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const std::string scheme = parsed.scheme().toLower().toStdString();
    if (!parsed.isValid() || scheme.empty())
        return false;
    SchemeQuery query;
    {
        std::lock_guard lock(mutex_);
        query = schemeQuery_;
    }
    return query(scheme);
}

void UrlOpener::setLauncher(Launcher launcher)
{
    std::lock_guard lock(mutex_);
    launcher_ = launcher ? std::move(launcher) : Launcher(openWithDesktop);
}

void UrlOpener::setSchemeQuery(SchemeQuery query)
{
    std::lock_guard lock(mutex_);
    schemeQuery_ = query ? std::move(query) : SchemeQuery(desktopHasHandler);
}

}  // namespace services
