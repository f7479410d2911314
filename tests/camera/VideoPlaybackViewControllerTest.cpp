/*
 * Drives VideoPlaybackViewController on screen with a recording of two synthetic half-second
 * scenes whose frames carry numbers. A StepClock is moved in lockstep with the UI's virtual time,
 * so every frame the player hands out can be recorded through a frame observer. The tests cover
 * the one-second wait before looping playback, the button layout, the first frame shown before
 * playing, Back, pausing off screen or away from the foreground, and the saving messages. TearDown
 * pauses the player, releases the clock so the player's thread can finish, restores the active
 * state and dismisses any alert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <set>

#include "camera/VideoPlaybackViewController.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "media/SilentAudioOutput.h"
#include "media/SyntheticScene.h"
#include "support/TemporaryDirectory.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/UiFixture.h"
#include "support/PictureFolder.h"

namespace {

namespace t = ui::testing;

// The player's time, moved by the test along with the screen's virtual time. The
// player's thread waits on it for each sample, so between two steps it shows
// exactly the frames due.
class StepClock : public media::Clock {
public:
    explicit StepClock(double start) : now_(start) {}

    // Locked because the player reads the time from its own thread while the test moves it.
    double now() const override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }

    // Records the deadline while waiting so that isAwaitingLaterTime can tell the player has
    // caught up. Erasing by iterator removes only this wait's entry when two waits share a time.
    void waitUntil(double seconds) override
    {
        std::unique_lock lock(mutex_);
        const auto deadline = deadlines_.insert(seconds);
        // The tolerance stops floating-point drift, such as 0.1 + 0.2, from leaving a wait hanging
        // one step too long.
        changed_.wait(lock, [&] { return released_ || now_ + kTolerance >= seconds; });
        deadlines_.erase(deadline);
    }

    void moveTo(double seconds)
    {
        std::lock_guard lock(mutex_);
        now_ = seconds;
        changed_.notify_all();
    }

    // A thread waits for a time still to come: it has handed out all that is due.
    bool isAwaitingLaterTime() const
    {
        std::lock_guard lock(mutex_);
        // upper_bound finds a deadline strictly later than now. A wait on a time already reached
        // does not count, since it is about to return.
        return deadlines_.upper_bound(now_ + kTolerance) != deadlines_.end();
    }

    // Every wait returns at once from now on, so that a player can stop its thread.
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    static constexpr double kTolerance = 1e-9;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    double now_;
    std::multiset<double> deadlines_;
    bool released_ = false;
};

// Records each controller that asks to go back so the Back test can check who called and how
// often.
class FakeContainer : public CWCameraContainerDelegate {
public:
    void setLibraryListViewController(const std::shared_ptr<CWCameraLibraryList>& /*list*/) override {}
    void backFromController(const std::shared_ptr<ui::ViewController>& from) override { backFrom.push_back(from); }
    void switchFromController(const std::shared_ptr<ui::ViewController>& /*from*/,
                              const std::shared_ptr<ui::ViewController>& /*to*/) override
    {
    }

    std::vector<std::shared_ptr<ui::ViewController>> backFrom;
};

// Counts saveVideo calls so that Next can be shown to save only once while a save is under way.
class FakeCameraController : public VideoPlaybackViewControllerDelegate {
public:
    void saveVideo() override { ++saves; }
    int saves = 0;
};

// Two half-second scenes, numbered 0-14 and 100-114, merged as the camera merges them.
std::vector<std::int64_t> oneRound()
{
    // 15 numbered frames per half-second scene, 30 per round, matching the order of the two files
    // in the composition.
    std::vector<std::int64_t> frames;
    for (std::int64_t first : {0, 100})
        for (std::int64_t n = first; n < first + 15; ++n)
            frames.push_back(n);
    return frames;
}

class VideoPreviewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        std::vector<std::filesystem::path> scenes;
        for (std::int64_t first : {0, 100}) {
            // Files are named RecordedMovie_0.m4v and RecordedMovie_1.m4v in the temporary
            // directory, the first numbered from 0 and the second from 100.
            scenes.push_back(dir.path() / ("RecordedMovie_" + std::to_string(scenes.size()) + ".m4v"));
            mediatest::SyntheticSceneOptions options;
            options.seconds = 0.5;
            options.firstFrame = first;
            // Recorded upright, as a phone held in portrait does.
            options.transform = base::AffineTransform::makeRotation(std::numbers::pi / 2);
            ASSERT_TRUE(mediatest::writeSyntheticScene(scenes.back(), options));
        }
        auto composition = mediatest::composeScenes(scenes);
        ASSERT_TRUE(composition);

        // The clock starts at the UI's current virtual time so that play can keep the two equal.
        clock = std::make_shared<StepClock>(t::now());
        preview = VideoPlaybackViewController::initWithDelegate(container, [this](auto item) {
            // Each player gets the shared step clock and a silent audio output, so the tests need
            // no sound device.
            return media::Player::create(std::move(item), clock, [](media::SampleBuffer::AudioFormat) {
                return std::make_unique<media::SilentAudioOutput>();
            });
        });
        preview->videoComposition = *composition;
        preview->delegate = camera;
    }

    void TearDown() override
    {
        if (auto player = preview ? preview->avPlayer() : nullptr)
            player->pause();
        if (clock)
            clock->release();
        // The application is put back in the foreground and any error alert is closed so that the
        // next test starts from a clean state.
        ui::Application::shared().moveTo(device::ApplicationState::Active);
        if (auto alert = ui::AlertView::visibleAlert())
            alert->dismissWithClickedButtonIndex(0, false);
        UiTest::TearDown();
    }

    // On screen as the container leaves it, over the container's black, recording
    // the frames it shows from the first time on.
    void show()
    {
        window->setBackgroundColor(base::Color::black());
        window->setRootViewController(preview);
        window->makeKeyAndVisible();
        // show is called again in the loop of GoingAwayStopsItBeforeOrAfterTheStart. The flag
        // keeps a second observer from recording every frame twice. A frame whose number cannot be
        // read is recorded as -1.
        if (!recording) {
            preview->avPlayer()->addFrameObserver(
                [this](const auto& frame) { shown.push_back(mediatest::frameNumber(*frame).value_or(-1)); });
            recording = true;
        }
    }

    void takeOffScreen() { window->setRootViewController(ui::ViewController::create()); }

    // Moves the screen's time and the player's together, frame by frame, letting
    // the player show all that is due at each frame.
    void play(double seconds)
    {
        // Rounds to a whole number of UI frames, so play(0.9) and play(0.2 + 1.0 + 0.2) add up to
        // the same virtual time as their sum.
        const auto steps = std::lround(seconds / t::kFrame);
        for (long step = 0; step < steps; ++step) {
            t::advance(t::kFrame);
            clock->moveTo(t::now());
            // The step is done once the player is paused or its thread waits for a later time.
            // Either way nothing more is due, and draining the main queue then delivers the frame
            // callbacks and any UI work.
            ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
                [&] { return preview->avPlayer()->rate() == 0 || clock->isAwaitingLaterTime(); }));
            t::drainMainQueue();
        }
    }

    // For a person to look at.
    void saveSnapshot(const std::string& name)
    {
        EXPECT_TRUE(t::writePNG(*window, pictures.path() / name));
    }

    bool isPlaying() const { return preview->avPlayer()->rate() > 0; }

    // The text of the message over the video; empty without one.
    std::string message() const
    {
        const auto& overlay = preview->loadingView();
        if (!overlay)
            return {};
        // The message must be inside the preview's own view, not added elsewhere in the window.
        EXPECT_EQ(overlay->superview(), preview->view());
        for (const auto& view : overlay->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
                return label->text();
        return {};
    }

    void tapButton(const ui::Button& button)
    {
        // Tapping at the button's centre through the UI fixture goes through hit testing, so a
        // disabled button gets no action.
        ASSERT_TRUE(t::tap(button, button.bounds().center()));
        t::drainMainQueue();
    }

    testsupport::TemporaryDirectory dir;
    testsupport::PictureFolder pictures;
    std::shared_ptr<StepClock> clock;
    std::shared_ptr<FakeContainer> container = std::make_shared<FakeContainer>();
    std::shared_ptr<FakeCameraController> camera = std::make_shared<FakeCameraController>();
    std::shared_ptr<VideoPlaybackViewController> preview;
    std::vector<std::int64_t> shown;
    bool recording = false;
};

TEST_F(VideoPreviewTest, WaitsASecondThenLoopsTheRecordingFullScreen)
{
    const auto& view = preview->view();
    // Before being shown, the view sits one width to the right of the screen.
    EXPECT_EQ(view->frame().origin.x, view->frame().width()) << "loaded one width to the right, to slide in";
    show();
    const base::Rect bounds = view->bounds();
    EXPECT_EQ(preview->avPlayerLayer()->frame(), bounds);
    EXPECT_EQ(preview->avPlayer()->actionAtItemEnd(), media::Player::ActionAtItemEnd::None);
    const struct {
        const ui::Button& button;
        const char* title;
        double x;
    } buttons[] = {{*preview->backButton(), "Back", 0},
                   {*preview->nextButton(), "Next", bounds.width() - preview->nextButton()->frame().width()}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button.currentTitle(), b.title);
        EXPECT_EQ(b.button.frame().origin, (base::Point{b.x, bounds.height() - 50})) << b.title;
        EXPECT_EQ(b.button.frame().height(), 50);
        EXPECT_GT(b.button.frame().width(), 40) << b.title;
    }

    play(0.9);
    EXPECT_TRUE(shown.empty()) << "a recording shorter than a second still waits a second";
    EXPECT_FALSE(isPlaying());

    // By then 2.3 seconds have passed: one second of waiting, one 30-frame round, then the start
    // of a second round.
    play(0.2 + 1.0 + 0.2);
    ASSERT_GT(shown.size(), 30u);
    auto expected = oneRound();
    const std::vector<std::int64_t> firstRound(shown.begin(), shown.begin() + 30);
    EXPECT_EQ(firstRound, expected);
    EXPECT_EQ(shown[30], 0) << "starts over after the last frame";
    EXPECT_TRUE(isPlaying());
    EXPECT_TRUE(preview->avPlayerLayer()->isReadyForDisplay());
    saveSnapshot("video-preview-playing.png");
}

// The player shows nothing until it plays; the preview shows the recording's
// first frame, upright, from the moment it is on screen, behind clear buttons.
TEST_F(VideoPreviewTest, ShowsTheFirstFrameAtOnceBehindClearButtons)
{
    show();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return preview->avPlayerLayer()->isReadyForDisplay(); }));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(isPlaying());
    const auto first = preview->avPlayerLayer()->contents();
    // A portrait frame, 240 by 320.
    EXPECT_EQ(first->size(), (base::Size{240, 320}));
    saveSnapshot("video-preview-first-frame.png");

    // Beside their titles the buttons show the video itself.
    const base::Rect bounds = preview->view()->bounds();
    // Replacing the video with white and taking a snapshot at scale 1 lets a pixel 3 points inside
    // each button's right edge show whether the button's background covers the video.
    preview->avPlayerLayer()->setContents(solidImage(int(bounds.width()), int(bounds.height()), base::Color::white()));
    const auto shot = t::snapshot(*preview->view(), 1);
    for (const auto& button : {preview->backButton(), preview->nextButton()}) {
        const base::Rect frame = button->frame();
        const std::uint8_t* behind = shot->bitmap()->pixel(int(frame.maxX()) - 3, int(frame.midY()));
        EXPECT_EQ(behind[0], 255) << button->currentTitle().value_or("");
    }

    play(1.5);
    ASSERT_FALSE(shown.empty());
    // The first recorded frame is number 0, the same frame already shown while waiting.
    EXPECT_EQ(shown.front(), 0) << "playing starts from the frame shown";
}

TEST_F(VideoPreviewTest, BackPausesAndGoesBackThroughTheContainer)
{
    show();
    play(1.5);
    ASSERT_TRUE(isPlaying());
    tapButton(*preview->backButton());
    EXPECT_FALSE(isPlaying());
    ASSERT_EQ(container->backFrom.size(), 1u);
    EXPECT_EQ(container->backFrom.front(), preview);

    takeOffScreen();
    // After going back and off screen, another 1.5 seconds must add no frames.
    const auto seen = shown.size();
    play(1.5);
    EXPECT_EQ(shown.size(), seen) << "nothing plays once it is gone";
}

TEST_F(VideoPreviewTest, PlaysOnlyWhileShownAndInTheForeground)
{
    auto& application = ui::Application::shared();
    using State = device::ApplicationState;
    show();
    play(1.5);

    // Losing the desktop's focus leaves the program inactive without a trip to the background.
    for (State away : {State::Background, State::Inactive}) {
        application.moveTo(away);
        EXPECT_FALSE(isPlaying()) << int(away);
        const auto seen = shown.size();
        play(0.5);
        EXPECT_EQ(shown.size(), seen) << int(away);
        application.moveTo(State::Active);
        EXPECT_TRUE(isPlaying()) << int(away);
        play(0.5);
        EXPECT_GT(shown.size(), seen) << int(away);
    }

    // Going to the background, leaving the screen, then coming back must leave the preview paused.
    application.moveTo(State::Background);
    takeOffScreen();
    application.moveTo(State::Active);
    EXPECT_FALSE(isPlaying()) << "the foreground does not wake a preview that has gone";
}

TEST_F(VideoPreviewTest, GoingAwayStopsItBeforeOrAfterTheStart)
{
    // 0.5 seconds leaves before playing starts, and 1.5 seconds leaves while playing. Both must
    // end with no more frames.
    for (double shownFor : {0.5, 1.5}) {
        show();
        play(shownFor);
        takeOffScreen();
        EXPECT_FALSE(isPlaying()) << shownFor;
        const auto seen = shown.size();
        play(1.0);
        EXPECT_FALSE(isPlaying()) << shownFor;
        EXPECT_EQ(shown.size(), seen) << shownFor;
    }
}

TEST_F(VideoPreviewTest, NextSavesOnceAndShowsVideoSavedForOneSecond)
{
    show();
    play(1.5);
    tapButton(*preview->nextButton());
    EXPECT_EQ(camera->saves, 1);
    EXPECT_EQ(message(), "Please wait");
    EXPECT_FALSE(preview->nextButton()->isEnabled());
    EXPECT_FALSE(preview->loadingView()->isUserInteractionEnabled());
    play(0.3);
    // 0.3 seconds after the tap the overlay is fully shown.
    EXPECT_DOUBLE_EQ(preview->loadingView()->alpha(), 1.0);
    EXPECT_TRUE(isPlaying()) << "the video plays on under the message";

    tapButton(*preview->nextButton());
    EXPECT_EQ(camera->saves, 1) << "Next waits for the save under way";
    EXPECT_EQ(preview->loadingView()->subviews().size(), 3u) << "the dimming, the spinner and the message";
    saveSnapshot("video-preview-saving.png");

    preview->videoSaved();
    EXPECT_EQ(message(), "Video saved!");
    // Saving replaces the overlay's content instead of stacking a second overlay, so the view
    // holds the two buttons and one message.
    EXPECT_EQ(preview->view()->subviews().size(), 3u) << "the buttons and one message";
    EXPECT_TRUE(preview->nextButton()->isEnabled());
    // The saved message still shows after 0.9 seconds and is gone after 1.1, so it is removed at
    // about one second.
    play(0.9);
    EXPECT_EQ(message(), "Video saved!");
    play(0.2);
    EXPECT_EQ(preview->loadingView(), nullptr);
    EXPECT_EQ(preview->view()->subviews().size(), 2u);
}

TEST_F(VideoPreviewTest, AFailedSaveTakesAwayPleaseWaitAndShowsTheError)
{
    show();
    play(1.5);
    tapButton(*preview->nextButton());
    ASSERT_EQ(message(), "Please wait");

    preview->videoSaveFailed("The disk is full.");
    // Half a second of virtual time lets the overlay removal and the alert complete before they
    // are checked.
    t::advance(0.5);
    EXPECT_EQ(preview->loadingView(), nullptr);
    EXPECT_EQ(preview->view()->subviews().size(), 2u) << "only the buttons";
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error saving video");
    EXPECT_EQ(alert->message(), "The disk is full.");
    EXPECT_TRUE(preview->nextButton()->isEnabled()) << "the user may try again";
}

}  // namespace
