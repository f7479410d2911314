/*
 * Exercises the settings screen through a fixture that fixes the device profile, clears stored
 * preferences and replaces the URL opener with a scheme query and a launcher driven by the
 * `handled` and `failing` sets, recording each launched URL in `opened`. SetUp builds a storyboard
 * scene, pushes the settings controller above a plain root controller and advances one tick so
 * loading finishes before any test runs. Tests drive the screen by taps, key presses or direct
 * action calls, advancing the UI clock so alerts and presentations appear. They then check stored
 * defaults, analytics events, alerts and opened links. TearDown restores the profile and dismisses
 * any alert left showing.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/AnalyticsHelper.h"
#include "common/Common.h"
#include "common/HashTagManager.h"
#include "device/Device.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/UrlOpener.h"
#include "settings/SettingsScene.h"
#include "settings/SettingsViewController.h"
#include "systemui/MailComposeViewController.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/UiFixture.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

// Copies the current profile and overrides only memory and model, so fields such as language and
// system version keep whatever the run set.
device::DeviceProfile generation(std::uint64_t memory, const char* model)
{
    device::DeviceProfile p = device::current();
    p.physicalMemory = memory;
    p.hardwareModel = model;
    return p;
}

class SettingsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Saved before the override so TearDown can put the profile back for later tests.
        saved = device::current();
        // Every test starts on this generation: 2000000000 bytes and this model, which
        // SizeChoicesPerDeviceGeneration shows offers four sizes up to 3072.
        device::setCurrent(generation(2000000000, "iPhone7,2"));
        auto& defaults = foundation::UserDefaults::standard();
        // Removes the stored values so each test starts from defaults. ShowAnimation is then set
        // to true so the animation switch starts on.
        for (const char* key : {"kImageExportSize", "HashTag", "ShowAnimation", "saveImageOnShare"})
            defaults.removeObjectForKey(key);
        defaults.setBool("ShowAnimation", true);
        // Reset before starting a session so records() holds only this test's entries.
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("KEY");
        // A scheme counts as installed only if the test put it in `handled`, so an empty set means
        // no program for any link.
        services::UrlOpener::shared().setSchemeQuery([this](const std::string& scheme) {
            return handled.contains(scheme);
        });
        // The completion runs at once with false for URLs in `failing`, so a test can tell "no
        // program" (the query says false) from "opens and fails" (the completion says false).
        services::UrlOpener::shared().setLauncher(
            [this](const std::string& url, const services::UrlOpener::Completion& done) {
                opened.push_back(url);
                done(!failing.contains(url));
            });

        auto storyboard = ui::Storyboard::define("SettingsTestStoryboard");
        storyboard->addScene<SettingsViewController>(
            "SettingsController", [] { return SettingsViewController::create(); },
            [](SettingsViewController& c) { return loadSettingsScene(c); });
        window->makeKeyAndVisible();
        // The settings controller goes above a plain root, so the back button and pop have
        // somewhere to return to and leave exactly one controller.
        navigation = ui::NavigationController::create(ui::ViewController::create());
        window->setRootViewController(navigation);
        settings = std::static_pointer_cast<SettingsViewController>(
            storyboard->instantiateViewControllerWithIdentifier("SettingsController"));
        navigation->pushViewController(settings, false);
        // One tick lets the push and the scene's loading complete.
        t::advance(1);
    }

    void TearDown() override
    {
        device::setCurrent(saved);
        // An alert left by a failed assertion would otherwise still be visible in the next test.
        if (const auto alert = ui::AlertView::visibleAlert())
            alert->dismissWithClickedButtonIndex(0, false);
        UiTest::TearDown();
    }

    // Passing nullptr converts the view's centre into window coordinates, which is what t::tap
    // expects.
    Point centreOf(const ui::View& view) const { return view.convertPoint(view.bounds().center(), nullptr); }

    std::string exportTitle() const { return settings->buttonExportSize.lock()->currentTitle().value_or(""); }

    std::vector<services::Record> events() const
    {
        auto records = services::Analytics::shared().records();
        // Keeps only records of kind "event", so records of other kinds cannot change back() or
        // the order the tests compare.
        std::erase_if(records, [](const auto& r) { return r.kind != "event"; });
        return records;
    }

    device::DeviceProfile saved;
    std::set<std::string> handled, failing;
    std::vector<std::string> opened;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<SettingsViewController> settings;
};

TEST_F(SettingsTest, SceneLayoutUnderTheHeader)
{
    const auto scroll = settings->outletScrollView.lock();
    ASSERT_TRUE(scroll);
    // The scroll view starts under the 64-point header and fills the rest of the 375x667 window:
    // 667 - 64 = 603 high.
    EXPECT_EQ(scroll->frame(), Rect(0, 64, 375, 667 - 64));
    EXPECT_EQ(scroll->contentSize(), base::Size(375, 544));
    EXPECT_EQ(settings->bottomView.lock()->frame().minY(), 225);
    EXPECT_EQ(settings->headerViewKX->titleLabel()->text(), "Settings");
    EXPECT_TRUE(settings->headerViewKX->rightButton()->isHidden());
    EXPECT_EQ(settings->versionName->text(), "Kadrix 1.0");
    EXPECT_EQ(settings->outletHashtagTextField->text(), "#Kadrix");
    EXPECT_TRUE(settings->animationSwitch.lock()->isOn());
    EXPECT_FALSE(settings->outletWriteFileSwitch.lock()->isOn());
    // With nothing stored, the device's default: a later device exports at 2048.
    EXPECT_EQ(exportTitle(), "2048 x 2048");
}

TEST_F(SettingsTest, SizeChoicesPerDeviceGeneration)
{
    struct Case {
        std::uint64_t memory;
        const char* model;
        std::vector<std::string> choices;
    };
    const Case cases[] = {
        {400000000, "iPhone3,1", {"612x612", "1224x1224", "1536x1536"}},
        {600000000, "iPhone6,1", {"612x612", "1536x1536", "2048x2048"}},
        {1000000000, "iPhone5,2", {"612x612", "1536x1536", "2048x2048"}},
        {2000000000, "iPhone7,2", {"612x612", "1536x1536", "2048x2048", "3072x3072"}},
    };
    // Each case switches the device and reads the choices afresh. The 600000000 and 1000000000
    // cases give the same three sizes, while only the 2000000000 case adds 3072.
    for (const Case& c : cases) {
        device::setCurrent(generation(c.memory, c.model));
        EXPECT_EQ(SettingsViewController::exportSizeChoices(), c.choices) << c.model;
    }
}

TEST_F(SettingsTest, ChoosingASizeStoresItAndRetitlesTheButton)
{
    struct Case {
        std::uint64_t memory;
        const char* model;
        int index;
        double stored;
        const char* title;
    };
    // Button 0 is Cancel, so button i picks choice i-1: on the first device, index 3 gives the
    // third choice, 1536. Cases run in order on shared stored state, so the Cancel case expects
    // 612 because the case before stored it.
    const Case cases[] = {
        {400000000, "iPhone3,1", 3, 1536, "1536 x 1536"},
        {400000000, "iPhone3,1", 2, 1224, "1224 x 1224"},
        {2000000000, "iPhone7,2", 4, 3072, "3072 x 3072"},
        {2000000000, "iPhone7,2", 1, 612, "612 x 612"},
        // Cancel keeps what was stored.
        {2000000000, "iPhone7,2", 0, 612, "612 x 612"},
    };
    for (const Case& c : cases) {
        device::setCurrent(generation(c.memory, c.model));
        // Tapping the export button opens the resolution alert, and the advance lets it show.
        t::tap(*window, centreOf(*settings->buttonExportSize.lock()));
        t::advance(1);
        const auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Select Resolution");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "Cancel");
        t::tap(*window, centreOf(*alert->buttonAtIndex(c.index)));
        t::advance(1);
        // Read back through Common, so the check covers what was stored and not only the button
        // title.
        EXPECT_EQ(Common::exportImageSize(), c.stored) << c.index;
        EXPECT_EQ(exportTitle(), c.title);
    }
}

TEST_F(SettingsTest, HashtagIsStoredOnlyThroughTheBackButton)
{
    auto field = settings->outletHashtagTextField;
    t::tap(*window, centreOf(*field));
    ASSERT_TRUE(field->isEditing());
    // Seven backspaces erase the seven characters of the default hashtag the field starts with.
    for (int i = 0; i < 7; ++i)
        t::pressKey(*window, ui::Key::Backspace);
    t::typeText(*window, "#sunset #\u65e5\u672c");
    // Return ends editing but stores nothing: the default is unchanged until the back button is
    // used.
    t::pressKey(*window, ui::Key::Return);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(HashTagManager::defaultHashTag(), "#Kadrix");

    // The header's left button stores the field's text and pops, leaving only the root controller.
    t::tap(*window, centreOf(*settings->headerViewKX->leftButton()));
    t::advance(1);
    EXPECT_EQ(HashTagManager::defaultHashTag(), "#sunset #\u65e5\u672c");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // Emptied and left by the back button: an empty default hashtag.
    navigation->pushViewController(settings, false);
    t::advance(1);
    // Emptying the field stores an empty string rather than falling back to the default.
    field->setText("");
    t::tap(*window, centreOf(*settings->headerViewKX->leftButton()));
    t::advance(1);
    EXPECT_EQ(HashTagManager::defaultHashTag(), "");

    // Leaving any other way stores nothing.
    navigation->pushViewController(settings, false);
    t::advance(1);
    field->setText("#never");
    // Popping directly bypasses the back button, so the empty value stored by the previous step
    // remains.
    navigation->popViewController(false);
    t::advance(1);
    EXPECT_EQ(HashTagManager::defaultHashTag(), "");
}

TEST_F(SettingsTest, BackgroundTapEndsEditingAndCancelsTouchesWhileEditing)
{
    auto field = settings->outletHashtagTextField;
    ASSERT_TRUE(field->becomeFirstResponder());
    int switchChanges = 0;
    settings->outletWriteFileSwitch.lock()->addTarget(ui::ControlEventValueChanged,
                                                      [&](ui::Control&) { ++switchChanges; });
    // While editing, the tap only ends editing: the switch under it does not flip.
    t::tap(*window, centreOf(*settings->outletWriteFileSwitch.lock()));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(switchChanges, 0);
    // The advance lets the end of editing settle, so the second tap reaches the switch.
    t::advance(1);
    t::tap(*window, centreOf(*settings->outletWriteFileSwitch.lock()));
    EXPECT_EQ(switchChanges, 1);
    // The switch starts off (see SceneLayoutUnderTheHeader), so one flip turns on writing to the
    // photo roll on share.
    EXPECT_TRUE(Common::writeImageToPhotoRollOnShare());
}

TEST_F(SettingsTest, AnimationSwitchStoresItsStateAndLogs)
{
    t::tap(*window, centreOf(*settings->animationSwitch.lock()));
    t::advance(1);
    // Reloading makes the check read back the written value instead of the instance the screen
    // changed.
    foundation::UserDefaults::reloadStandard();
    EXPECT_TRUE(foundation::UserDefaults::standard().hasKey("ShowAnimation"));
    EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey("ShowAnimation"));
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().animationSwitch());
    ASSERT_FALSE(events().empty());
    // events() reads the records afresh on each call, and the switch's event is expected to be the
    // newest.
    EXPECT_EQ(events().back().name, "animation");
}

TEST_F(SettingsTest, FollowLinksGoThroughTheDesktop)
{
    // The action ignores which control sent it, so the export button serves only as a convenient
    // sender.
    ui::Control& sender = *settings->buttonExportSize.lock();
    // The first installed client of the list wins; without any, the web profile.
    handled = {"tweetbot", "fluttr", "https"};
    settings->actionTwitterFollow(sender);
    handled = {"https"};
    // With only https handled, the web profile address is used.
    settings->actionTwitterFollow(sender);
    EXPECT_EQ(opened, (std::vector<std::string>{"tweetbot:///user_profile/kadrixapp",
                                                "https://kadrix.example/twitter/kadrixapp"}));

    opened.clear();
    handled = {"fb"};
    // fb is handled, so Facebook opens its link. Instagram is not, so it launches nothing and
    // shows an alert after the advance.
    settings->actionFacebookLike(sender);
    settings->actionInstagramFollow(sender);
    EXPECT_EQ(opened, std::vector<std::string>{"fb://profile/100000000000001"});
    t::advance(1);
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Instagram App");
    EXPECT_EQ(alert->message(), "Instagram doesn't seem to be available!");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Cancel");

    handled = {"instagram"};
    opened.clear();
    settings->actionInstagramFollow(sender);
    // With fb no longer handled, the Facebook action launches nothing, and only the Instagram link
    // is recorded.
    settings->actionFacebookLike(sender);
    EXPECT_EQ(opened, std::vector<std::string>{"instagram://user?username=kadrixapp"});
}

TEST_F(SettingsTest, InstagramThatFailsToOpenIsNotAvailable)
{
    handled = {"instagram"};
    // The scheme reports an installed program, but the launch completes with false, which gets the
    // same alert as no program.
    failing = {"instagram://user?username=kadrixapp"};
    settings->actionInstagramFollow(*settings->buttonExportSize.lock());
    t::advance(1);
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Instagram doesn't seem to be available!");
    // The opener keeps its own records, and the last one marks the failed launch with "0".
    EXPECT_EQ(services::UrlOpener::shared().records().back().fields.at("opened"), "0");
}

// A link the desktop cannot open, or opens and fails, is shown with its address.
TEST_F(SettingsTest, LinksThatCannotBeOpenedSaySoWithTheAddress)
{
    using Action = void (SettingsViewController::*)(ui::Control&);
    const struct {
        const char* row;
        Action action;
        const char* scheme;
        const char* url;
    } rows[] = {
        {"review", &SettingsViewController::actionWriteReview, "https", "https://kadrix.example/store/kadrix/review"},
        {"game", &SettingsViewController::actionFlitwingApp, "itms-apps", "itms-apps://kadrix.example/store/flitwing"},
        {"twitter", &SettingsViewController::actionTwitterFollow, "https", "https://kadrix.example/twitter/kadrixapp"},
        {"facebook", &SettingsViewController::actionFacebookLike, "fb", "fb://profile/100000000000001"},
    };
    ui::Control& sender = *settings->buttonExportSize.lock();
    // Every row is tried with all three outcomes, and the sets are rebuilt each time so no outcome
    // leaks into the next.
    for (const auto& row : rows)
        for (const char* outcome : {"opens", "has no program", "fails to open"}) {
            SCOPED_TRACE(std::string(row.row) + " " + outcome);
            const std::string what = outcome;
            // "has no program" clears `handled`. The other two outcomes report the row's scheme as
            // installed.
            handled = what == "has no program" ? std::set<std::string>{} : std::set<std::string>{row.scheme};
            failing = what == "fails to open" ? std::set<std::string>{row.url} : std::set<std::string>{};
            ((*settings).*row.action)(sender);
            t::advance(1);
            const auto alert = ui::AlertView::visibleAlert();
            if (what == "opens") {
                EXPECT_FALSE(alert);
                continue;
            }
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "Cannot Open Link");
            // The alert must quote the failing address, checked by substring so the wording around
            // it may vary.
            EXPECT_NE(alert->message().find(row.url), std::string::npos) << alert->message();
            // Dismissed so that visibleAlert() in the next iteration sees only that iteration's
            // alert.
            alert->dismissWithClickedButtonIndex(0, false);
            t::advance(1);
        }
}

// The desktop's answer belongs to the screen that asked: once that screen is gone, it shows nothing.
TEST_F(SettingsTest, AnAnswerComingAfterTheScreenIsGoneShowsNothing)
{
    std::vector<services::UrlOpener::Completion> answers;
    // This launcher keeps each completion instead of calling it, so the answers can be delivered
    // after the screen is gone.
    services::UrlOpener::shared().setLauncher(
        [&](const std::string&, const services::UrlOpener::Completion& done) { answers.push_back(done); });
    handled = {"https", "instagram"};
    ui::Control& sender = *settings->buttonExportSize.lock();
    settings->actionWriteReview(sender);
    settings->actionInstagramFollow(sender);
    // Both actions reached the launcher, one completion each.
    ASSERT_EQ(answers.size(), 2u);
    navigation->popViewController(false);
    t::advance(1);
    for (const auto& answer : answers)
        answer(false);
    t::advance(1);
    EXPECT_FALSE(ui::AlertView::visibleAlert());
}

TEST_F(SettingsTest, StoreLinksAndTheirEvents)
{
    handled = {"itms-apps", "https"};
    ui::Control& sender = *settings->buttonExportSize.lock();
    settings->actionWriteReview(sender);
    settings->actionFlitwingApp(sender);
    settings->actionGymtroveApp(sender);
    // Four actions but three URLs: the download action opens nothing yet still logs its event.
    settings->actionDownloadButton(sender);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://kadrix.example/store/kadrix/review",
                                                "itms-apps://kadrix.example/store/flitwing",
                                                "itms-apps://kadrix.example/store/gymtrove"}));
    std::vector<std::string> names;
    for (const auto& event : events())
        names.push_back(event.name);
    // Events follow the call order, one per action.
    EXPECT_EQ(names, (std::vector<std::string>{"write_review", "flitwing", "gymtrove", "download_screen"}));
    auto& helper = AnalyticsHelper::sharedInstance();
    EXPECT_TRUE(helper.writeReview() && helper.flitwingApp() && helper.gymtroveApp() && helper.dowloadScreen());
}

TEST_F(SettingsTest, SupportComposesTheMessageWithDeviceDetails)
{
    ui::Control& sender = *settings->buttonExportSize.lock();
    // The composer is presented on the navigation controller, where the test looks for it.
    settings->actionEmail(sender);
    t::advance(1);
    const auto composer =
        std::dynamic_pointer_cast<ui::MailComposeViewController>(navigation->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"support@kadrix.example"});
    EXPECT_EQ(composer->subject(), "Kadrix");
    // rfind with position 0 only matches at the start, so this checks that the body begins with
    // five blank lines followed by the app name and version.
    EXPECT_EQ(composer->messageBody().rfind("\n\n\n\n\nApp Name: Kadrix iOS\nApp Version: 1\n", 0), 0u);
    // Cancelling dismisses the composer and leaves the settings screen on top.
    composer->cancel();
    t::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(navigation->topViewController(), settings);
}

}  // namespace
