#include "app/AppDelegate.h"

#include <mutex>

#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "device/Device.h"
#include "foundation/Configuration.h"
#include "foundation/UserDefaults.h"
#include "services/RatingPrompt.h"

namespace {

const char* const kShowAnimation = "ShowAnimation";
const char* const kShowAnimationSet = "showAnimationSet";

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create()
{
    static std::once_flag once;
    std::call_once(once, initialize);
    return std::shared_ptr<AppDelegate>(new AppDelegate());
}

void AppDelegate::initialize()
{
    base::log("AppDelegate.initialize: start");
    services::RatingPrompt::Settings settings;
    settings.promptForNewVersionIfUserRated = true;
    settings.onlyPromptIfLatestVersion = true;
    settings.promptAtLaunch = true;
    settings.usesUntilPrompt = 4;
    settings.eventsUntilPrompt = 10;
    settings.daysUntilPrompt = 2.0;
    settings.usesPerWeekForPrompt = 0;
    settings.remindPeriod = 1.0;
    settings.verboseLogging = false;
    settings.previewMode = false;
    services::RatingPrompt::shared().configure(settings);
}

bool AppDelegate::didFinishLaunching(const ui::LaunchOptions& options)
{
    base::log("AppDelegate.didFinishLaunchingWithOptions: start");
    auto& application = ui::Application::shared();
    AnalyticsHelper::sharedInstance().launchAdNetworksIn(application, options);
    if (device::current().systemVersion >= 7.0)
        application.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    initAnimation();
    AnalyticsHelper::sharedInstance().logBetaTestingCheckpoint("AppLaunchComplete");
    return true;
}

void AppDelegate::initAnimation()
{
    auto& defaults = foundation::UserDefaults::standard();
    if (defaults.boolForKey(kShowAnimationSet))
        return;
    defaults.setBool(kShowAnimation, true);
    defaults.setBool(kShowAnimationSet, true);
    defaults.synchronize();
}

void AppDelegate::willResignActive()
{
    base::log("AppDelegate.applicationWillResignActive: start");
}

void AppDelegate::didEnterBackground()
{
    base::log("AppDelegate.applicationDidEnterBackground: start");
    auto& helper = AnalyticsHelper::sharedInstance();
    if (!helper.somethingPublished()) {
        base::log("USAGE: %@", "exit_no_publish");
        helper.logUsageEvent("exit_no_publish");
    }
}

void AppDelegate::willEnterForeground()
{
    base::log("AppDelegate.applicationWillEnterForeground: start");
}

void AppDelegate::didBecomeActive()
{
    base::log("AppDelegate.applicationDidBecomeActive: start");
}

void AppDelegate::willTerminate()
{
    base::log("applicationWillTerminate: start");
}

void AppDelegate::alertViewDidDismissWithButtonIndex(int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    if (const auto link = foundation::Configuration::shared().value("KadrixVideoStoreURL"))
        ui::Application::shared().openURL(*link);
}
