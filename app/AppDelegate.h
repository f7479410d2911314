#pragma once

#include <memory>

#include "ui/Application.h"

// Starts the program and answers the application's events.
class AppDelegate : public ui::ApplicationDelegate {
public:
    // The first use of the class configures the rating prompt, once per process.
    static std::shared_ptr<AppDelegate> create();

    bool didFinishLaunching(const ui::LaunchOptions& options) override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willTerminate() override;

    // Writes the first-launch defaults.
    void initAnimation();
    // The answer to an alert that offers the sibling video program: button 1 opens its store page.
    void alertViewDidDismissWithButtonIndex(int buttonIndex);

private:
    AppDelegate() = default;
    static void initialize();
};
