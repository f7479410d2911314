#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Value.h"
#include "device/Device.h"

namespace ui {

class Window;

enum class StatusBarStyle { Default, LightContent };

// Launch options: "URL" holds a URL the program was started with.
using LaunchOptions = std::map<std::string, std::string>;

// What the program answers to the application's events. The methods run on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(const LaunchOptions& /*options*/) { return true; }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    // A URL handed to the program by another one, with the sender's name and
    // annotation; answers whether it was taken.
    virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                         const base::Value& /*annotation*/)
    {
        return false;
    }

    // The application's one window.
    std::shared_ptr<Window> window;
};

// The running application: its delegate, its state and its status bar.
class Application {
public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const;
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);

    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style);
    // Full-screen screens (the camera's) hide the status bar while they show.
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    // The spinner in the status bar that says the network is in use.
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);

    device::ApplicationState state() const { return device::applicationState(); }

    // Tells the delegate the launch happened and posts the notification.
    bool finishLaunching(const LaunchOptions& options);
    // Moves through the phone's states one step at a time (active, inactive,
    // background), calling the delegate and posting the notification of each step.
    void moveTo(device::ApplicationState target);
    void terminate();
    // A URL handed over by another program.
    bool handleIncomingURL(const std::string& url, const std::string& sourceApplication,
                           const base::Value& annotation = {});
    // Opens a URL with the desktop's handler; the completion learns, on the
    // main thread, whether the desktop opened it.
    void openURL(const std::string& url, std::function<void(bool opened)> completion = {});
    // Whether the desktop has a handler for the URL.
    bool canOpenURL(const std::string& url);

private:
    Application() = default;
    void step(device::ApplicationState to);
    void redrawStatusBar() const;

    mutable std::mutex mutex_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool networkActivityIndicatorVisible_ = false;
    bool statusBarHidden_ = false;
};

}  // namespace ui
