/*
 * Checks the service clients against the records they keep in memory and, for the beta reporter,
 * against the JSON lines it appends under the data folder, then checks when the rating prompt is
 * shown. The clients and the user defaults are shared by the whole process, so each test resets
 * the client it uses and RatingPromptTest clears the prompt's stored keys before every test.
 */
#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/BetaReporter.h"
#include "services/RatingPrompt.h"
#include "services/SocialLogin.h"

using services::Record;

namespace {

std::vector<std::string> fileLines(const std::string& service)
{
    // A missing file reads as no lines.
    std::ifstream in(foundation::paths::dataDirectory() / "services" / (service + ".jsonl"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Services, RecordInMemoryAndAsJsonLinesWithoutTheKey)
{
    auto& beta = services::BetaReporter::shared();
    beta.reset();
    // The file outlives earlier runs, so only the lines added from here on are counted.
    const auto before = fileLines("BetaReporter").size();
    // Nothing is recorded before start: records() below holds just the start and the checkpoint.
    beta.passCheckpoint("ignored before start");
    ASSERT_TRUE(beta.start("01234567-89ab-cdef-0123-456789abcdef"));
    beta.passCheckpoint("AppLaunchComplete");
    EXPECT_EQ(beta.records(), (std::vector<Record>{{"start", "BetaReporter", {}},
                                                   {"checkpoint", "AppLaunchComplete", {}}}));
    const auto lines = fileLines("BetaReporter");
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_NE(lines.back().find("\"kind\":\"checkpoint\",\"name\":\"AppLaunchComplete\""), std::string::npos)
        << lines.back();
    // No line in the file may hold the tail of the key passed to start.
    for (const auto& line : lines)
        EXPECT_EQ(line.find("0123-456789abcdef"), std::string::npos);
}

TEST(Services, AnalyticsEventsAndErrors)
{
    auto& analytics = services::Analytics::shared();
    analytics.reset();
    analytics.startSession("KEY");
    analytics.logEvent("publish_single_frame");
    analytics.logEvent("@mentions", {{"hashtagString", "hi @you"}});
    analytics.logError("Uncaught", "Crash!", "boom");
    const auto r = analytics.records();
    // Four records: the session start and the three logged after it; logError's second and third
    // arguments become the message and exception fields.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2], (Record{"event", "@mentions", {{"hashtagString", "hi @you"}}}));
    EXPECT_EQ(r[3], (Record{"error", "Uncaught", {{"message", "Crash!"}, {"exception", "boom"}}}));
}

TEST(Services, SocialLoginAcceptsOnlyItsSchemeAndHearsEveryUrl)
{
    auto& login = services::SocialLogin::shared();
    login.reset();
    auto& config = foundation::Configuration::shared();
    // With no scheme configured, every URL is refused.
    config.set("SocialLoginURLScheme", std::nullopt);
    EXPECT_FALSE(login.handleOpenURL("kxlogin://done", "other"));
    config.set("SocialLoginURLScheme", std::string("kxlogin"));
    EXPECT_TRUE(login.handleOpenURL("kxlogin://done?token=1", "other"));
    // A scheme that only begins with the configured one is refused.
    EXPECT_FALSE(login.handleOpenURL("kxlogin2://x", ""));
    EXPECT_FALSE(login.handleOpenURL("file:///tmp/a.jpg", ""));
    // All four calls are recorded, the refused ones too.
    EXPECT_EQ(login.records().size(), 4u);
    config.set("SocialLoginURLScheme", std::nullopt);
}

class RatingPromptTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto& d = foundation::UserDefaults::standard();
        // Clearing every stored counter, date and version makes each test start as a first use.
        for (const char* key : {"RatingPromptUseCount", "RatingPromptEventCount", "RatingPromptFirstUsed",
                                "RatingPromptVersion", "RatingPromptRatedVersion",
                                "RatingPromptDeclinedVersion", "RatingPromptLastReminded"})
            d.removeObjectForKey(key);
        // Two uses, no events and no days: the second launch alone is enough to prompt.
        settings_.usesUntilPrompt = 2;
        settings_.eventsUntilPrompt = 0;
        settings_.daysUntilPrompt = 0;
        services::RatingPrompt::shared().configure(settings_);
        // The presenter only counts showings and keeps the answer callback, so the test can answer
        // later.
        services::RatingPrompt::shared().setPresenter([this](std::function<void(services::RatingPrompt::Answer)> answer) {
            ++shown_;
            answer_ = std::move(answer);
        });
    }
    void TearDown() override { services::RatingPrompt::shared().setPresenter(nullptr); }

    services::RatingPrompt::Settings settings_;
    int shown_ = 0;
    std::function<void(services::RatingPrompt::Answer)> answer_;
};

TEST_F(RatingPromptTest, PromptsAfterEnoughUsesAndNotAfterDeclining)
{
    auto& prompt = services::RatingPrompt::shared();
    prompt.applicationLaunched();
    EXPECT_EQ(shown_, 0);
    // This launch is the second use and reaches usesUntilPrompt of 2.
    prompt.applicationLaunched();
    EXPECT_EQ(shown_, 1);
    // Declining keeps this version from being prompted again.
    answer_(services::RatingPrompt::Answer::Decline);
    prompt.applicationLaunched();
    EXPECT_EQ(shown_, 1);
}

TEST_F(RatingPromptTest, ReturnsToTheForegroundCountAsUses)
{
    auto& prompt = services::RatingPrompt::shared();
    settings_.promptAtLaunch = false;
    prompt.configure(settings_);
    // With promptAtLaunch off, the launch counts one use without prompting.
    prompt.applicationLaunched();
    EXPECT_FALSE(prompt.shouldPromptForRating());
    EXPECT_EQ(shown_, 0);
    prompt.applicationWillEnterForeground();
    EXPECT_EQ(shown_, 1) << "the second use is due, whatever the launch setting";
}

TEST_F(RatingPromptTest, EventsAndDaysAndRemindersHoldItBack)
{
    auto& prompt = services::RatingPrompt::shared();
    settings_.eventsUntilPrompt = 10;
    prompt.configure(settings_);
    // Five uses pass the use threshold, but zero of the ten required events hold the prompt back.
    for (int i = 0; i < 5; ++i)
        prompt.applicationLaunched();
    EXPECT_EQ(shown_, 0) << "no significant events were reported";
    for (int i = 0; i < 10; ++i)
        prompt.logSignificantEvent();
    EXPECT_TRUE(prompt.shouldPromptForRating());

    settings_.daysUntilPrompt = 2;
    prompt.configure(settings_);
    EXPECT_FALSE(prompt.shouldPromptForRating()) << "first used today";

    settings_.daysUntilPrompt = 0;
    prompt.configure(settings_);
    // Answering RemindLater holds the prompt back for less than a day; previewMode then lets it
    // through regardless.
    prompt.answer(services::RatingPrompt::Answer::RemindLater);
    EXPECT_FALSE(prompt.shouldPromptForRating()) << "reminded less than a day ago";
    settings_.previewMode = true;
    prompt.configure(settings_);
    EXPECT_TRUE(prompt.shouldPromptForRating());
}

TEST_F(RatingPromptTest, RatedVersionIsNotAskedAgain)
{
    auto& prompt = services::RatingPrompt::shared();
    prompt.applicationLaunched();
    prompt.applicationLaunched();
    ASSERT_EQ(shown_, 1);
    // Rating the version keeps it from being prompted again.
    answer_(services::RatingPrompt::Answer::Rate);
    EXPECT_FALSE(prompt.shouldPromptForRating());
}
