#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "services/Analytics.h"

namespace {

const char* const kKey = "ABCDEFGHIJ0123456789";

std::string analyticsFile()
{
    std::ifstream in(foundation::paths::dataDirectory() / "services" / "Analytics.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(AnalyticsHelper, OneInstanceWithEveryFlagOff)
{
    auto& helper = AnalyticsHelper::sharedInstance();
    EXPECT_EQ(&helper, &AnalyticsHelper::sharedInstance());
    EXPECT_FALSE(helper.hashtagChange());
    EXPECT_FALSE(helper.filterOriginal());
    helper.setStickerAdded(true);
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().stickerAdded());
    EXPECT_FALSE(helper.croppedPhoto()) << "each flag is its own";
}

TEST(AnalyticsHelper, TheAnalyticsKeyIsNeverLoggedInTheClear)
{
    foundation::Configuration::shared().set("AnalyticsAppKey", std::string(kKey));
    services::Analytics::shared().reset();
    base::LogCapture capture;
    AnalyticsHelper::sharedInstance().initUsage();
    EXPECT_TRUE(capture.contains("Initializing Usage with app key [ABCD****************]"));
    for (const auto& line : capture.lines())
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
    EXPECT_TRUE(services::Analytics::shared().isStarted());
    EXPECT_EQ(analyticsFile().find(kKey), std::string::npos) << "nor recorded";
}

TEST(AnalyticsHelper, MissingKeyLeavesTheServiceOffAndSaysSoOnce)
{
    foundation::Configuration::shared().set("AnalyticsAppKey", std::nullopt);
    services::Analytics::shared().reset();
    base::LogCapture capture;
    AnalyticsHelper::sharedInstance().initUsage();
    AnalyticsHelper::sharedInstance().initUsage();
    AnalyticsHelper::sharedInstance().logUsageEvent("exit_no_publish");
    EXPECT_FALSE(services::Analytics::shared().isStarted());
    EXPECT_TRUE(services::Analytics::shared().records().empty());
    int offLines = 0;
    for (const auto& line : capture.lines())
        offLines += line.find("Analytics stays off") != std::string::npos;
    EXPECT_EQ(offLines, 1);
}

TEST(AnalyticsHelper, EventsPassThroughAndAnalyticsEventsGoNowhere)
{
    foundation::Configuration::shared().set("AnalyticsAppKey", std::string(kKey));
    auto& analytics = services::Analytics::shared();
    analytics.reset();
    auto& helper = AnalyticsHelper::sharedInstance();
    helper.initUsage();
    helper.logUsageEvent("download_started", {{"package", "Doodles"}});
    helper.logAnalyticsEvent("download_screen");
    helper.logAnalyticsEvent("download_screen", {{"a", "b"}});
    const auto records = analytics.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "start");
    EXPECT_EQ(records[1], (services::Record{"event", "download_started", {{"package", "Doodles"}}}));
}

TEST(AnalyticsHelperDeathTest, UncaughtExceptionIsLoggedReportedAndStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    foundation::Configuration::shared().set("AnalyticsAppKey", std::string(kKey));
    EXPECT_DEATH(
        {
            AnalyticsHelper::sharedInstance().initUsage();
            try {
                throw std::runtime_error("boom");
            } catch (...) {
                std::terminate();
            }
        },
        "AppDelegate received uncaught exeption handler invocation, exception = boom");
    const std::string recorded = analyticsFile();
    EXPECT_NE(recorded.find("\"name\":\"Uncaught\""), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\"message\":\"Crash!\""), std::string::npos);
    EXPECT_NE(recorded.find("\"exception\":\"boom\""), std::string::npos);
}
