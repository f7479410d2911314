/*
 * Checks the app delegate's launch and lifecycle behaviour against shared singletons. Before each
 * test the fixture sets configuration keys, resets the three reporting services, installs a fresh
 * delegate on the shared application and sets the state to inactive. Tests then drive launches or
 * state moves. They read the results back from user defaults, service records, the status bar
 * style or captured log lines, whose positions lineIndex compares to prove order. The singletons
 * outlive a test, so each test first resets or removes what it relies on.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "device/Device.h"
#include "foundation/Configuration.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/AnalyticsEvents.h"
#include "services/BetaReporter.h"
#include "services/CrashReporter.h"
#include "services/RatingPrompt.h"
#include "services/UrlOpener.h"
#include "support/OwnProcess.h"

namespace {

class AppDelegateTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto& config = foundation::Configuration::shared();
        // Each service gets a non-empty value to start with; the ordering test clears all three.
        config.set("AnalyticsAppKey", std::string("ABCDEFGHIJ0123456789"));
        config.set("CrashReporterAPIKey", std::string(40, 'a'));
        config.set("BetaTestingAppToken", std::string("01234567-89ab-cdef-0123-456789abcdef"));
        // Services are singletons, so started flags and records left by earlier tests must be
        // cleared.
        for (services::Service* s : std::initializer_list<services::Service*>{
                 &services::Analytics::shared(), &services::CrashReporter::shared(),
                 &services::BetaReporter::shared()})
            s->reset();
        delegate_ = AppDelegate::create();
        // launch() goes through the application, which calls back into whichever delegate is set
        // here.
        ui::Application::shared().setDelegate(delegate_);
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
        // Every test starts inactive, so moves to Active or Background pass through the same
        // transitions.
        device::setApplicationState(device::ApplicationState::Inactive);
    }

    void launch() { ui::Application::shared().finishLaunching({}); }

    std::shared_ptr<AppDelegate> delegate_;
};

// Where the first line holding the text stands; the end when none does.
std::ptrdiff_t lineIndex(const std::vector<std::string>& lines, const std::string& text)
{
    // Distance from begin to the first match. With no match this is lines.size(), so a missing
    // line sorts after every present one; text on the third line gives 2.
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
           lines.begin();
}

}  // namespace

TEST_F(AppDelegateTest, FirstLaunchTurnsAnimationsOnAndLaterLaunchesKeepTheUsersChoice)
{
    auto& defaults = foundation::UserDefaults::standard();
    // Both keys are removed so the launch counts as a first one.
    defaults.removeObjectForKey("ShowAnimation");
    defaults.removeObjectForKey("showAnimationSet");
    defaults.synchronize();

    launch();
    // Reloading from storage shows the values reached storage, not only memory.
    foundation::UserDefaults::reloadStandard();
    EXPECT_TRUE(defaults.boolForKey("ShowAnimation")) << "written and synchronised";
    EXPECT_TRUE(defaults.boolForKey("showAnimationSet"));

    // The user's later choice of false must survive another launch.
    defaults.setBool("ShowAnimation", false);
    defaults.synchronize();
    launch();
    EXPECT_FALSE(defaults.boolForKey("ShowAnimation"));
}

TEST_F(AppDelegateTest, LaunchStartsTheServicesInOrderThenPassesTheCheckpoint)
{
    base::LogCapture capture;
    // Called on the delegate directly rather than through launch(), so its return value can be
    // checked.
    EXPECT_TRUE(delegate_->didFinishLaunching({}));
    EXPECT_TRUE(services::CrashReporter::shared().isStarted());
    EXPECT_TRUE(services::Analytics::shared().isStarted());
    const auto beta = services::BetaReporter::shared().records();
    // Exactly two beta records: the start, then the launch-complete checkpoint.
    ASSERT_EQ(beta.size(), 2u);
    EXPECT_EQ(beta[0].kind, "start");
    EXPECT_EQ(beta[1], (services::Record{"checkpoint", "AppLaunchComplete", {}}));

    const auto lines = capture.lines();
    // A missing start line fails here, because its index is lines.size().
    EXPECT_LT(lineIndex(lines, "AppDelegate.didFinishLaunchingWithOptions: start"),
              lineIndex(lines, "Initializing Usage with app key"));
}

TEST_F(AppDelegateTest, ReportingServicesStartCrashReporterFirstThenBetaReporterThenAnalytics)
{
    // Without keys each service says so as it is started, which shows the order.
    auto& config = foundation::Configuration::shared();
    for (const char* key : {"AnalyticsAppKey", "CrashReporterAPIKey", "BetaTestingAppToken"})
        config.set(key, std::nullopt);
    base::LogCapture capture;
    delegate_->didFinishLaunching({});
    const auto lines = capture.lines();
    // Expected order: crash reporter, then beta reporter, then analytics, which logs its
    // initialisation before saying it stays off.
    const std::vector<std::ptrdiff_t> order{
        lineIndex(lines, "CrashReporter stays off"), lineIndex(lines, "BetaReporter stays off"),
        lineIndex(lines, "Initializing Usage with app key"), lineIndex(lines, "Analytics stays off")};
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_LT(order[i], std::ptrdiff_t(lines.size())) << "step " << i << " is missing";
    // Non-decreasing indices prove the order; on failure the whole log is printed.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << testing::PrintToString(lines);
}

TEST_F(AppDelegateTest, StatusBarStyleIsLightFromSystemSeven)
{
    // Versions on each side of the boundary: 6.1 keeps Default, while 7.0 and 8.4 get
    // LightContent.
    struct Case {
        double version;
        ui::StatusBarStyle style;
    } cases[] = {{6.1, ui::StatusBarStyle::Default}, {7.0, ui::StatusBarStyle::LightContent},
                 {8.4, ui::StatusBarStyle::LightContent}};
    // The device profile is shared state, so it is saved here and put back after the loop.
    const auto saved = device::current();
    for (const auto& c : cases) {
        auto p = saved;
        p.systemVersion = c.version;
        device::setCurrent(p);
        // Reset before each launch so a LightContent left by the previous case cannot make the
        // next one pass.
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
        delegate_->didFinishLaunching({});
        EXPECT_EQ(ui::Application::shared().statusBarStyle(), c.style) << c.version;
    }
    device::setCurrent(saved);
}

TEST_F(AppDelegateTest, BackgroundLogsExitWithoutPublicationUntilTheFirstPublication)
{
    // The flag is never cleared in a process: it is set in one of its own.
    testsupport::expectInOwnProcess([this] {
        auto& app = ui::Application::shared();
        delegate_->didFinishLaunching({});
        // Becoming active first, outside the capture, leaves only the two background trips to be
        // checked.
        app.moveTo(device::ApplicationState::Active);
        base::LogCapture capture;
        app.moveTo(device::ApplicationState::Background);
        app.moveTo(device::ApplicationState::Active);
        app.moveTo(device::ApplicationState::Background);
        // Two trips to the background before anything is published log one exit_no_publish each.
        EXPECT_EQ(servicestest::loggedEventNames(), (std::vector<std::string>{"exit_no_publish", "exit_no_publish"}));
        EXPECT_TRUE(capture.contains("USAGE: exit_no_publish"));

        // Once something is published, a further trip to the background adds no event, so the
        // count stays at 2.
        AnalyticsHelper::sharedInstance().setSomethingPublished(true);
        app.moveTo(device::ApplicationState::Active);
        app.moveTo(device::ApplicationState::Background);
        EXPECT_EQ(servicestest::loggedEventNames().size(), 2u);
    });
}

TEST_F(AppDelegateTest, LifecycleMovesPassThroughInactiveAndLogEachStep)
{
    auto& app = ui::Application::shared();
    // Active first, outside the capture, so only the moves under test are logged.
    app.moveTo(device::ApplicationState::Active);
    base::LogCapture capture;
    app.moveTo(device::ApplicationState::Background);
    app.moveTo(device::ApplicationState::Active);
    app.terminate();
    // Background to Active passes through WillEnterForeground and then DidBecomeActive; the
    // terminate line has no class prefix, so it is matched as written.
    const std::vector<std::string> expected{
        "AppDelegate.applicationWillResignActive: start",
        "AppDelegate.applicationDidEnterBackground: start",
        "AppDelegate.applicationWillEnterForeground: start",
        "AppDelegate.applicationDidBecomeActive: start",
        "applicationWillTerminate: start",
    };
    std::vector<std::string> steps;
    // Only ": start" lines are kept, so other log output between steps does not affect the
    // comparison.
    for (const auto& line : capture.lines())
        if (line.find(": start") != std::string::npos)
            steps.push_back(line);
    EXPECT_EQ(steps, expected);
}

TEST_F(AppDelegateTest, RatingPromptIsConfiguredOnceAtFirstUse)
{
    // Read without any launch: the settings are already in place at the shared prompt's first use.
    const auto s = services::RatingPrompt::shared().settings();
    EXPECT_EQ(s.usesUntilPrompt, 4);
    EXPECT_EQ(s.eventsUntilPrompt, 10);
    EXPECT_EQ(s.daysUntilPrompt, 2.0);
    EXPECT_EQ(s.usesPerWeekForPrompt, 0);
    EXPECT_EQ(s.remindPeriod, 1.0);
    EXPECT_TRUE(s.promptForNewVersionIfUserRated);
    EXPECT_TRUE(s.onlyPromptIfLatestVersion);
    EXPECT_TRUE(s.promptAtLaunch);
    EXPECT_FALSE(s.verboseLogging);
    EXPECT_FALSE(s.previewMode);
}

TEST_F(AppDelegateTest, AlertButtonOneOpensTheVideoProgramsStorePage)
{
    std::vector<std::string> opened;
    // The launcher records each URL and reports success at once, so nothing is really opened.
    services::UrlOpener::shared().setLauncher([&](const std::string& url, const services::UrlOpener::Completion& done) {
        opened.push_back(url);
        done(true);
    });
    foundation::Configuration::shared().set("KadrixVideoStoreURL", std::string("https://store.example/kadrixvideo"));
    // Index 0 opens nothing and index 1 opens the configured store URL, so exactly one URL is
    // recorded.
    delegate_->alertViewDidDismissWithButtonIndex(0);
    delegate_->alertViewDidDismissWithButtonIndex(1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/kadrixvideo"});
}

TEST_F(AppDelegateTest, LaunchAndEachReturnToTheForegroundCountARatingUse)
{
    auto& defaults = foundation::UserDefaults::standard();
    // Removed so the count starts from zero: the launch makes it 1 and one return to the
    // foreground makes it 2.
    defaults.removeObjectForKey("RatingPromptUseCount");
    launch();
    EXPECT_EQ(defaults.integerForKey("RatingPromptUseCount"), 1);
    auto& app = ui::Application::shared();
    app.moveTo(device::ApplicationState::Background);
    app.moveTo(device::ApplicationState::Active);
    EXPECT_EQ(defaults.integerForKey("RatingPromptUseCount"), 2);
}
