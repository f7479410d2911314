#include "ui/Application.h"

#include "foundation/NotificationCenter.h"
#include "services/UrlOpener.h"
#include "ui/Window.h"

namespace ui {

using device::ApplicationState;

Application& Application::shared()
{
    static Application instance;
    return instance;
}

std::shared_ptr<ApplicationDelegate> Application::delegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_;
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

StatusBarStyle Application::statusBarStyle() const
{
    std::lock_guard lock(mutex_);
    return statusBarStyle_;
}

void Application::setStatusBarStyle(StatusBarStyle style)
{
    {
        std::lock_guard lock(mutex_);
        statusBarStyle_ = style;
    }
    redrawStatusBar();
}

bool Application::isStatusBarHidden() const
{
    std::lock_guard lock(mutex_);
    return statusBarHidden_;
}

void Application::setStatusBarHidden(bool hidden)
{
    {
        std::lock_guard lock(mutex_);
        statusBarHidden_ = hidden;
    }
    redrawStatusBar();
}

bool Application::isNetworkActivityIndicatorVisible() const
{
    std::lock_guard lock(mutex_);
    return networkActivityIndicatorVisible_;
}

void Application::setNetworkActivityIndicatorVisible(bool visible)
{
    {
        std::lock_guard lock(mutex_);
        networkActivityIndicatorVisible_ = visible;
    }
    redrawStatusBar();
}

void Application::redrawStatusBar() const
{
    if (auto d = delegate(); d && d->window)
        d->window->setNeedsDisplay();
}

bool Application::finishLaunching(const LaunchOptions& options)
{
    const auto d = delegate();
    const bool answer = d ? d->didFinishLaunching(options) : true;
    foundation::NotificationCenter::defaultCenter().post(device::kApplicationDidFinishLaunchingNotification);
    return answer;
}

void Application::moveTo(ApplicationState target)
{
    // The phone passes through inactive on the way between active and background.
    while (state() != target) {
        const ApplicationState now = state();
        step(now == ApplicationState::Inactive ? target : ApplicationState::Inactive);
    }
}

void Application::step(ApplicationState to)
{
    struct Move {
        ApplicationState from, to;
        void (ApplicationDelegate::*call)();
        const char* notification;
    };
    static const Move moves[] = {
        {ApplicationState::Active, ApplicationState::Inactive, &ApplicationDelegate::willResignActive,
         device::kApplicationWillResignActiveNotification},
        {ApplicationState::Inactive, ApplicationState::Background, &ApplicationDelegate::didEnterBackground,
         device::kApplicationDidEnterBackgroundNotification},
        {ApplicationState::Background, ApplicationState::Inactive, &ApplicationDelegate::willEnterForeground,
         device::kApplicationWillEnterForegroundNotification},
        {ApplicationState::Inactive, ApplicationState::Active, &ApplicationDelegate::didBecomeActive,
         device::kApplicationDidBecomeActiveNotification},
    };
    const ApplicationState from = state();
    for (const Move& m : moves) {
        if (m.from != from || m.to != to)
            continue;
        // The state changes before the delegate hears of becoming active, and after
        // it has heard of resigning, as the phone orders them.
        const bool enterFirst = to == ApplicationState::Active || to == ApplicationState::Background;
        if (enterFirst)
            device::setApplicationState(to);
        if (auto d = delegate())
            ((*d).*m.call)();
        if (!enterFirst)
            device::setApplicationState(to);
        foundation::NotificationCenter::defaultCenter().post(m.notification);
        return;
    }
}

void Application::terminate()
{
    if (auto d = delegate())
        d->willTerminate();
    foundation::NotificationCenter::defaultCenter().post(device::kApplicationWillTerminateNotification);
}

bool Application::handleIncomingURL(const std::string& url, const std::string& sourceApplication,
                                    const base::Value& annotation)
{
    const auto d = delegate();
    return d && d->openURL(url, sourceApplication, annotation);
}

void Application::openURL(const std::string& url, std::function<void(bool opened)> completion)
{
    services::UrlOpener::shared().openURL(url, std::move(completion));
}

bool Application::canOpenURL(const std::string& url)
{
    return services::UrlOpener::shared().canOpenURL(url);
}

}  // namespace ui
