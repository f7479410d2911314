/*
 * Drives the app's system prompts through a real window: each test triggers a prompt, checks the
 * alert that appears, taps one of its buttons and checks what was recorded. The fixture shows the
 * window and installs the prompts before every test, and sets empty presenters afterwards;
 * tapButton needs an alert already on screen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/SystemPrompts.h"
#include "foundation/UserDefaults.h"
#include "photos/Authorization.h"
#include "services/RatingPrompt.h"
#include "ui/AlertView.h"
#include "ui/UiFixture.h"

namespace t = ui::testing;

namespace {

class SystemPromptsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Alerts are looked up on screen later, so the window is shown before the prompts are
        // installed.
        window->makeKeyAndVisible();
        installSystemPrompts();
    }

    void TearDown() override
    {
        // Empty presenters are set before the base teardown takes the window away.
        photos::Authorization::setPresenter({});
        services::RatingPrompt::shared().setPresenter({});
        UiTest::TearDown();
    }

    void tapButton(int index)
    {
        const auto alert = ui::AlertView::visibleAlert();
        // ASSERT_TRUE inside a helper only returns from the helper; the calling test goes on, and
        // its own checks then fail.
        ASSERT_TRUE(alert);
        const auto& button = *alert->buttonAtIndex(index);
        // The button's centre is converted out of the button's own coordinates with a null target
        // and tapped on the window; advance(1) lets the tap be handled before the caller checks
        // results.
        t::tap(*window, button.convertPoint(button.bounds().center(), nullptr));
        t::advance(1);
    }
};

TEST_F(SystemPromptsTest, PhotoPermissionIsAskedWithAnAlert)
{
    using Status = photos::AuthorizationStatus;
    struct Case {
        int button;
        Status answer;
    };
    // Button 1 grants, and button 0, titled "Don't Allow", denies.
    for (const Case& c : {Case{1, Status::Authorized}, Case{0, Status::Denied}}) {
        SCOPED_TRACE(c.button);
        // The stored answer is forgotten first, so each case is asked again rather than answered
        // from the previous one.
        photos::Authorization::forgetAnswer();
        // -1 means no answer yet; it is atomic because the callback writes it from another thread.
        std::atomic<int> answered{-1};
        photos::Authorization::requestAuthorization([&](Status s) { answered = int(s); });
        t::advance(1);
        const auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), photos::Authorization::prompt().title);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "Don't Allow");
        tapButton(c.button);
        // The answer comes on a global queue.
        for (int i = 0; i < 200 && answered < 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The wait above gives the callback at most 200 × 5 ms, about one second; if it never
        // comes, answered stays -1 and this fails.
        EXPECT_EQ(answered, int(c.answer));
        EXPECT_EQ(photos::Authorization::status(), c.answer);
    }
    // Cleared once more so the last case's answer does not outlive the test.
    photos::Authorization::forgetAnswer();
}

TEST_F(SystemPromptsTest, RatingPromptButtonsGiveTheAnswers)
{
    auto& prompt = services::RatingPrompt::shared();
    // The shared prompt's settings are saved here and restored at the end, with preview mode
    // turned on in between.
    const auto saved = prompt.settings();
    auto settings = saved;
    settings.previewMode = true;
    prompt.configure(settings);
    struct Case {
        int index;
        const char* storedKey;
    };
    // What the prompt remembers for each answer.
    for (const Case& c : {Case{0, "RatingPromptDeclinedVersion"}, Case{1, "RatingPromptRatedVersion"},
                          Case{2, "RatingPromptLastReminded"}}) {
        auto& defaults = foundation::UserDefaults::standard();
        // All three keys are removed before each launch, so the check below sees only what this
        // case's tap stored.
        for (const char* key : {"RatingPromptDeclinedVersion", "RatingPromptRatedVersion", "RatingPromptLastReminded"})
            defaults.removeObjectForKey(key);
        prompt.applicationLaunched();
        t::advance(1);
        const auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Rate Kadrix");
        tapButton(c.index);
        EXPECT_TRUE(defaults.hasKey(c.storedKey)) << c.index;
    }
    prompt.configure(saved);
}

}  // namespace
