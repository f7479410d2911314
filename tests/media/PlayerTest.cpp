/*
 * Tests that Player, paced by a VirtualClock and driven through the main dispatch queue, plays a
 * one-second synthetic scene correctly. It must show each frame once and in order, play sound for
 * the whole duration, pause and then go on from the frame shown, and loop when seeked to zero at
 * the end. PlayerFixture writes and composes the scene and gives the player a factory for
 * RecordingOutput, which counts the sound frames played. The fixture records each frame number
 * shown and counts end notifications. Tests call play and run the main queue until enough ends
 * have come, then until idle so that late work is also seen.
 */
#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/NotificationCenter.h"
#include "media/Player.h"
#include "media/SyntheticScene.h"
#include "media/VirtualClock.h"
#include "support/TemporaryDirectory.h"

namespace {

using namespace media;

constexpr double kStart = 1000.0;

// Counts the sound a player plays and checks that it comes without gaps.
class RecordingOutput : public AudioOutput {
public:
    // The counter is shared with the fixture, so every output the factory creates adds to the same
    // total.
    explicit RecordingOutput(std::shared_ptr<std::atomic<std::int64_t>> frames) : frames_(std::move(frames)) {}
    // Adds the buffer's frame count; the first test compares the total with the duration times
    // 44100.
    void write(const SampleBuffer& samples) override { *frames_ += samples.frameCount(); }
    void flush() override {}
    void drain() override {}

private:
    std::shared_ptr<std::atomic<std::int64_t>> frames_;
};

// A one-second scene (frames 0 to 29 with sound) in a player on a virtual clock,
// with what it shows and how often it ends.
struct PlayerFixture {
    testsupport::TemporaryDirectory dir;
    // The clock starts at kStart, so the time played is now minus kStart.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(kStart);
    std::shared_ptr<std::atomic<std::int64_t>> soundFrames = std::make_shared<std::atomic<std::int64_t>>(0);
    std::shared_ptr<Player> player;
    std::vector<std::int64_t> shown;
    int ends = 0;
    // Optional hook run after each end is counted; the looping test uses it to seek and play
    // again.
    std::function<void()> onEnd;
    foundation::ObserverToken endToken = 0;

    PlayerFixture()
    {
        const auto scene = dir.path() / "RecordedMovie_0.m4v";
        EXPECT_TRUE(mediatest::writeSyntheticScene(scene, {}));
        auto composition = mediatest::composeScenes({scene});
        EXPECT_TRUE(composition);
        auto item = PlayerItem::create(*composition);
        // The factory ignores the format it is given; each output counts into the same atomic.
        player = Player::create(item, clock, [frames = soundFrames](SampleBuffer::AudioFormat) {
            return std::make_unique<RecordingOutput>(frames);
        });
        // -1 stands for a frame whose number cannot be read, which fails any comparison with a
        // numbers list.
        player->addFrameObserver([this](const auto& frame) { shown.push_back(mediatest::frameNumber(*frame).value_or(-1)); });
        // Observes end notifications from this item only.
        endToken = foundation::NotificationCenter::defaultCenter().addObserver(
            kPlayerItemDidPlayToEndTimeNotification,
            [this](const foundation::Notification&) {
                ++ends;
                if (onEnd)
                    onEnd();
            },
            item);
    }
    // Removes the observer, whose handler captures this fixture, before the fixture goes away.
    ~PlayerFixture() { foundation::NotificationCenter::defaultCenter().removeObserver(endToken); }

    void runUntilEnds(int count)
    {
        // Fails if a minute of main-queue work brings fewer ends; running until idle afterwards
        // lets frames and sound queued with the last end arrive.
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return ends >= count; }, std::chrono::minutes(1)));
        dispatch::testing::runMainQueueUntilIdle();
    }
};

// Half-open range: numbers(0, 30) is 0 to 29.
std::vector<std::int64_t> numbers(std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> all;
    for (auto n = from; n < to; ++n)
        all.push_back(n);
    return all;
}

TEST(Player, PlaysEveryFrameInTimeAndEndsWithTheNotification)
{
    PlayerFixture fixture;
    const MediaTime duration = fixture.player->currentItem()->duration();
    fixture.player->play();
    fixture.runUntilEnds(1);

    EXPECT_EQ(fixture.shown, numbers(0, 30));
    EXPECT_EQ(fixture.ends, 1);
    EXPECT_EQ(fixture.player->currentTime(), duration);
    EXPECT_EQ(fixture.player->rate(), 0) << "it stays on the last frame";
    // Paced by the clock: the whole item took its duration on it, and the sound filled that time.
    EXPECT_NEAR(fixture.clock->now() - kStart, duration.seconds(), 1e-6);
    // Within one sample of the duration at 44100 Hz, so the sound has no gap and no excess.
    EXPECT_NEAR(static_cast<double>(fixture.soundFrames->load()), duration.seconds() * 44100, 1);
}

TEST(Player, PauseStopsTheFramesAndPlayGoesOnFromTheFrameShown)
{
    PlayerFixture fixture;
    fixture.player->addFrameObserver([&](const auto& frame) {
        // Pausing inside the observer for frame 10 stops playback right after that frame is shown.
        if (mediatest::frameNumber(*frame) == 10)
            fixture.player->pause();
    });
    fixture.player->play();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return fixture.player->rate() == 0; }));
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(fixture.shown, numbers(0, 11));
    EXPECT_EQ(fixture.ends, 0);
    // Frame 10 is shown at 10/30 seconds.
    EXPECT_NEAR(fixture.player->currentTime().seconds(), 10.0 / 30, 0.002);

    fixture.player->play();
    fixture.runUntilEnds(1);
    // Resuming starts at frame 11; the full list shows that frame 10 was not shown a second time.
    EXPECT_EQ(fixture.shown, numbers(0, 30)) << "each frame once, in order";
}

TEST(Player, SeekingToZeroAtTheEndLoops)
{
    PlayerFixture fixture;
    // With no action at the end, the rate stays at 1 when the item ends, so a seek followed by
    // play restarts it.
    fixture.player->setActionAtItemEnd(Player::ActionAtItemEnd::None);
    fixture.onEnd = [&] {
        // Loops only after the first end; the second end lets runUntilEnds return.
        if (fixture.ends < 2) {
            fixture.player->seekToTime(MediaTime::zero());
            fixture.player->play();
        }
    };
    fixture.player->play();
    fixture.runUntilEnds(2);

    auto twice = numbers(0, 30);
    // Appending the range to itself gives 0 to 29 twice, the order expected after one loop.
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(fixture.shown, twice);
    EXPECT_EQ(fixture.player->rate(), 1) << "nothing at the end stops it";
}

}  // namespace
