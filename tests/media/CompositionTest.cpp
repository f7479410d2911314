/*
 * Tests joining recorded movie files into a mutable composition and reading it back. TwoScenes
 * writes two synthetic scenes to a temporary directory: a default one, and a half-second one
 * rotated a quarter turn whose frame numbers start at 30. Tests join the scenes or insert ranges
 * into a track, then read frames back with readVideo. Each frame's drawn number checks the order
 * and timing. Other tests check that bad insertions are refused and leave the composition empty.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "media/CompositionTrackReader.h"
#include "media/MutableComposition.h"
#include "media/SyntheticScene.h"
#include "support/TemporaryDirectory.h"

namespace {

using namespace media;

// One frame period at 30 fps, also used as the tolerance for durations.
constexpr double kFrame = 1.0 / 30;

struct TwoScenes {
    testsupport::TemporaryDirectory dir;
    std::filesystem::path first = dir.path() / "RecordedMovie_0.m4v";
    std::filesystem::path second = dir.path() / "RecordedMovie_1.m4v";

    // The second scene continues the numbering from frame 30, lasts half a second and carries a
    // quarter-turn rotation, so a join shows which scene's transform the composition keeps.
    TwoScenes()
    {
        mediatest::SyntheticSceneOptions options;
        EXPECT_TRUE(mediatest::writeSyntheticScene(first, options));
        options.seconds = 0.5;
        options.firstFrame = 30;
        options.transform = base::AffineTransform::makeRotation(std::numbers::pi / 2);
        EXPECT_TRUE(mediatest::writeSyntheticScene(second, options));
    }
};

struct ReadFrame {
    std::int64_t number;
    double seconds;
};

// Reads every video sample from `from` on, recording each frame's drawn number (-1 when none reads
// back) and its time in seconds; any reader error fails the test.
std::vector<ReadFrame> readVideo(const MutableComposition& composition, MediaTime from = MediaTime::zero())
{
    CompositionTrackReader reader(*composition.tracksWithMediaType(MediaType::Video).at(0), from);
    std::vector<ReadFrame> frames;
    while (auto frame = reader.nextSample())
        frames.push_back({mediatest::frameNumber(*frame).value_or(-1), frame->presentationTime().seconds()});
    EXPECT_FALSE(reader.error());
    return frames;
}

TEST(MutableComposition, ScenesLaidEndToEndPlayAsOneContinuousMovie)
{
    TwoScenes scenes;
    const auto composition = mediatest::composeScenes({scenes.first, scenes.second});
    ASSERT_TRUE(composition) << composition.error().message;
    const auto& c = **composition;
    EXPECT_NEAR(c.duration().seconds(), 1.5, kFrame);
    const auto video = c.tracksWithMediaType(MediaType::Video).at(0);
    // A rotation by pi/2 has b = sin(pi/2) = 1, so b near 1 identifies the second scene's
    // transform.
    EXPECT_NEAR(video->preferredTransform().b, 1.0, 1e-9) << "the last scene's transform";
    ASSERT_EQ(video->segments().size(), 2u);
    EXPECT_EQ(video->segments()[1].sourcePath, scenes.second) << "the files are referenced, not copied";

    // Frames 0 to 44 one frame apart, across the join.
    const auto frames = readVideo(c);
    // 45 frames is 1.5 s at 30 fps, the expected duration of the two scenes together.
    ASSERT_EQ(frames.size(), 45u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].number, static_cast<std::int64_t>(i));
        EXPECT_NEAR(frames[i].seconds, i * kFrame, 0.002) << "frame " << i;
    }

    // The sound fills the timeline without a gap or an overlap.
    CompositionTrackReader sound(*c.tracksWithMediaType(MediaType::Audio).at(0), MediaTime::zero(), {44100, 1});
    std::int64_t next = 0;
    while (auto samples = sound.nextSample()) {
        ASSERT_EQ(samples->presentationTime().rescaled(44100).value, next);
        next += samples->frameCount();
    }
    EXPECT_EQ(next, c.tracksWithMediaType(MediaType::Audio).at(0)->duration().rescaled(44100).value);

    // Reading from the middle of the second scene starts at the frame showing then.
    const auto later = readVideo(c, MediaTime::fromSeconds(40 * kFrame, 600));
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.front().number, 40);
    EXPECT_EQ(later.back().number, 44);
}

TEST(MutableComposition, ARangeInsertedInsideATrackSplitsItAndMovesTheRestLater)
{
    TwoScenes scenes;
    auto first = MovieAsset::open(scenes.first);
    auto second = MovieAsset::open(scenes.second);
    ASSERT_TRUE(first && second);
    auto composition = MutableComposition::create();
    auto track = composition->addMutableTrack(MediaType::Video);
    const auto firstVideo = first->tracksWithMediaType(MediaType::Video).at(0);
    const auto secondVideo = second->tracksWithMediaType(MediaType::Video).at(0);
    // The first insert places 30 frames of the first scene at zero. The second inserts 15 frames
    // of the second scene at 10/30 s, splitting the first segment so its frames 10 to 29 move
    // after the insertion.
    ASSERT_TRUE(track->insertTimeRange({MediaTime::zero(), MediaTime::make(30, 30)}, *first, firstVideo,
                                       MediaTime::zero()));
    ASSERT_TRUE(track->insertTimeRange({MediaTime::zero(), MediaTime::make(15, 30)}, *second, secondVideo,
                                       MediaTime::make(10, 30)));
    EXPECT_EQ(track->duration(), MediaTime::make(45, 30));

    std::vector<std::int64_t> numbers;
    for (const auto& frame : readVideo(*composition))
        numbers.push_back(frame.number);
    std::vector<std::int64_t> expected;
    // Expected order: frames 0 to 9, the inserted 30 to 44, then 10 to 29.
    for (const auto& [from, to] : {std::pair{0, 10}, {30, 45}, {10, 30}})
        for (int n = from; n < to; ++n)
            expected.push_back(n);
    EXPECT_EQ(numbers, expected);
}

TEST(MutableComposition, InsertionsThatCannotWorkAreRefusedAndChangeNothing)
{
    TwoScenes scenes;
    const auto asset = MovieAsset::open(scenes.first);
    ASSERT_TRUE(asset);
    const auto video = asset->tracksWithMediaType(MediaType::Video).at(0);
    const auto audio = asset->tracksWithMediaType(MediaType::Audio).at(0);
    const TimeRange whole = {MediaTime::zero(), video.duration};
    // Each case must fail with Invalid: an empty or invalid range, sound for a video track, a
    // range starting past the source's end, and an insertion point past the empty track's end,
    // which would leave a gap.
    const struct {
        const char* what;
        TimeRange range;
        AssetTrack track;
        MediaTime at;
        base::ErrorCode code;
    } cases[] = {
        {"an empty range", {MediaTime::zero(), MediaTime::zero()}, video, MediaTime::zero(), base::ErrorCode::Invalid},
        {"an invalid range", {}, video, MediaTime::zero(), base::ErrorCode::Invalid},
        {"sound into a video track", whole, audio, MediaTime::zero(), base::ErrorCode::Invalid},
        {"a range after the source", {MediaTime::make(5, 1), MediaTime::make(1, 1)}, video, MediaTime::zero(),
         base::ErrorCode::Invalid},
        {"a gap before the range", whole, video, MediaTime::make(1, 1), base::ErrorCode::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto composition = MutableComposition::create();
        auto track = composition->addMutableTrack(MediaType::Video);
        const auto inserted = track->insertTimeRange(c.range, *asset, c.track, c.at);
        ASSERT_FALSE(inserted);
        EXPECT_EQ(inserted.error().code, c.code);
        // A refused insertion leaves the composition empty.
        EXPECT_TRUE(composition->isEmpty());
    }

    // A scene whose file went away after it was opened.
    std::filesystem::remove(scenes.first);
    auto composition = MutableComposition::create();
    const auto inserted =
        composition->addMutableTrack(MediaType::Video)->insertTimeRange(whole, *asset, video, MediaTime::zero());
    ASSERT_FALSE(inserted);
    EXPECT_EQ(inserted.error().code, base::ErrorCode::NotFound);
    EXPECT_TRUE(composition->isEmpty());
    EXPECT_EQ(composition->duration(), MediaTime::zero());
}

}  // namespace
