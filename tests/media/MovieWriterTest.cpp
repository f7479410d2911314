/*
 * Tests that movies from MovieWriter read back through MovieAsset and MovieFrameReader with their
 * tracks, duration, transform and every frame in order. It also tests that the writer refuses
 * buffers it cannot take, and that it fails to start on bad settings and reports its reason. Most
 * cases write a synthetic scene into a temporary directory through writeSyntheticScene. One case
 * drives the writer by hand in the order startWriting, startSession, append and finishWriting,
 * checking its status along the way. The last test writes a five-second scene into a PictureFolder
 * for viewing.
 */
#include <cmath>
#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

#include "media/MovieAsset.h"
#include "media/MovieFrameReader.h"
#include "media/MovieWriter.h"
#include "media/SyntheticScene.h"
#include "media/SyntheticVideoSource.h"
#include "media/VirtualClock.h"
#include "support/TemporaryDirectory.h"
#include "support/PictureFolder.h"

namespace {

using namespace media;

// One frame at 30 frames a second, used as the tolerance for durations.
constexpr double kFrame = 1.0 / 30;

// Only the video settings are set; the refusal test below expects a writer made from them to have
// no audio track.
MovieWriterSettings videoOnly(int width, int height, int framesPerSecond = 30)
{
    MovieWriterSettings settings;
    settings.width = width;
    settings.height = height;
    settings.framesPerSecond = framesPerSecond;
    return settings;
}

using mediatest::frameNumber;

TEST(MovieWriter, AOneSecondSceneReadsBackWithItsTracksDurationAndFrames)
{
    testsupport::TemporaryDirectory dir;
    const auto path = dir.path() / "RecordedMovie_0.m4v";
    ASSERT_TRUE(mediatest::writeSyntheticScene(path, {}));

    const auto asset = MovieAsset::open(path);
    ASSERT_TRUE(asset) << asset.error().message;
    // Within one frame, so the movie may end a frame short of a second or a frame past it.
    EXPECT_NEAR(asset->duration().seconds(), 1.0, kFrame);
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    const auto audio = asset->tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(video[0].naturalWidth, 320);
    EXPECT_EQ(video[0].naturalHeight, 240);
    EXPECT_NEAR(video[0].duration.seconds(), 1.0, kFrame);
    EXPECT_NEAR(video[0].nominalFrameRate, 30, 0.5);
    EXPECT_TRUE(video[0].preferredTransform.isIdentity());
    EXPECT_EQ(audio[0].sampleRate, 44100);
    EXPECT_EQ(audio[0].channels, 1);
    EXPECT_NEAR(audio[0].duration.seconds(), 1.0, kFrame);

    // Every captured frame is in the file, in order, at its own time.
    auto reader = MovieFrameReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message;
    std::int64_t expected = 0;
    // Each frame's number must equal its position and its time must be that number times kFrame
    // within 2 ms, so a dropped, repeated or reordered frame fails, not just a wrong count.
    while (auto frame = (*reader)->nextFrame()) {
        EXPECT_EQ(frameNumber(*frame), expected);
        EXPECT_NEAR(frame->presentationTime().seconds(), expected * kFrame, 0.002);
        ++expected;
    }
    // One second at 30 frames a second.
    EXPECT_EQ(expected, 30);
}

TEST(MovieWriter, TheTransformIsStoredForPlayers)
{
    testsupport::TemporaryDirectory dir;
    // A quarter turn, a half turn and the identity; each stored component a to d must match within
    // 1e-4.
    const struct {
        const char* what;
        base::AffineTransform transform;
    } cases[] = {
        {"portrait", base::AffineTransform::makeRotation(std::numbers::pi / 2)},
        {"upside down", base::AffineTransform::makeRotation(std::numbers::pi)},
        {"landscape", base::AffineTransform::identity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir.path() / (std::string(c.what) + ".mov");
        mediatest::SyntheticSceneOptions options;
        options.seconds = 0.2;
        options.transform = c.transform;
        ASSERT_TRUE(mediatest::writeSyntheticScene(path, options));
        const auto asset = MovieAsset::open(path);
        ASSERT_TRUE(asset);
        const auto stored = asset->tracksWithMediaType(MediaType::Video).at(0).preferredTransform;
        EXPECT_NEAR(stored.a, c.transform.a, 1e-4);
        EXPECT_NEAR(stored.b, c.transform.b, 1e-4);
        EXPECT_NEAR(stored.c, c.transform.c, 1e-4);
        EXPECT_NEAR(stored.d, c.transform.d, 1e-4);
    }
}

TEST(MovieWriter, AMovieWithoutSoundHasOnlyItsVideoTrack)
{
    testsupport::TemporaryDirectory dir;
    const auto path = dir.path() / "silent.mov";
    mediatest::SyntheticSceneOptions options;
    options.withAudio = false;
    options.seconds = 0.5;
    ASSERT_TRUE(mediatest::writeSyntheticScene(path, options));
    const auto asset = MovieAsset::open(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).size(), 1u);
    EXPECT_TRUE(asset->tracksWithMediaType(MediaType::Audio).empty());
    EXPECT_NEAR(asset->duration().seconds(), 0.5, kFrame);
}

TEST(MovieWriter, BuffersThatCannotGoInAreRefusedAndTheMovieStaysWhole)
{
    testsupport::TemporaryDirectory dir;
    const auto path = dir.path() / "scene.mov";
    auto clock = std::make_shared<VirtualClock>();
    SyntheticVideoSource camera(clock, 320, 240, 30);
    MovieWriter writer(path, videoOnly(320, 240));
    ASSERT_TRUE(writer.startWriting());
    // This first frame is timed before the session start set below, so it must be refused.
    const auto early = camera.nextSample();
    const auto first = camera.nextSample();
    writer.startSession(first->presentationTime());

    EXPECT_FALSE(writer.append(*early)) << "before the session";
    ASSERT_TRUE(writer.append(*first));
    // Appending the same frame a second time, at the same time, is refused.
    EXPECT_FALSE(writer.append(*first)) << "a frame again";
    // 1024 silent mono samples at 44100 Hz, timed at the session start.
    const auto sound = SampleBuffer::makeAudio({44100, 1}, std::vector<float>(1024), first->presentationTime());
    EXPECT_FALSE(writer.append(*sound)) << "sound for a movie without an audio track";
    EXPECT_FALSE(writer.isReadyForMoreMediaData(MediaType::Audio));
    // The refusals above leave the writer in the Writing state, so a later valid frame still goes
    // in.
    ASSERT_TRUE(writer.append(*camera.nextSample()));
    EXPECT_EQ(writer.status(), MovieWriter::Status::Writing);
    ASSERT_TRUE(writer.finishWriting());
    EXPECT_EQ(writer.status(), MovieWriter::Status::Completed);

    auto reader = MovieFrameReader::open(path);
    ASSERT_TRUE(reader);
    // Only the two accepted frames are in the file, numbered 1 and 2; the early frame 0 is absent.
    EXPECT_EQ(frameNumber(*(*reader)->nextFrame()), 1);
    EXPECT_EQ(frameNumber(*(*reader)->nextFrame()), 2);
    EXPECT_EQ((*reader)->nextFrame(), nullptr);
}

TEST(MovieWriter, AWriterThatCannotStartFailsWithItsReason)
{
    testsupport::TemporaryDirectory dir;
    // Each case must fail in startWriting: a parent folder that does not exist, an odd width, a
    // zero size, and a zero frame rate.
    const struct {
        const char* what;
        std::filesystem::path path;
        MovieWriterSettings settings;
    } cases[] = {
        {"no such folder", dir.path() / "missing" / "scene.mov", videoOnly(320, 240)},
        {"an odd size", dir.path() / "odd.mov", videoOnly(321, 240)},
        {"no size", dir.path() / "empty.mov", videoOnly(0, 0)},
        {"no frame rate", dir.path() / "still.mov", videoOnly(320, 240, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MovieWriter writer(c.path, c.settings);
        EXPECT_FALSE(writer.startWriting());
        EXPECT_EQ(writer.status(), MovieWriter::Status::Failed);
        ASSERT_TRUE(writer.error());
        // A failed writer accepts no more data and cannot be finished.
        EXPECT_FALSE(writer.isReadyForMoreMediaData(MediaType::Video));
        EXPECT_FALSE(writer.finishWriting());
    }
}

TEST(MovieAsset, AFileThatIsNoMovieIsAnError)
{
    testsupport::TemporaryDirectory dir;
    // A missing file must give NotFound; a file of text only has to fail, both as an asset and for
    // the frame reader.
    EXPECT_EQ(MovieAsset::open(dir.path() / "missing.mov").error().code, base::ErrorCode::NotFound);
    std::ofstream(dir.path() / "text.mov") << "not a movie";
    EXPECT_FALSE(MovieAsset::open(dir.path() / "text.mov"));
    EXPECT_FALSE(MovieFrameReader::open(dir.path() / "text.mov"));
}

}  // namespace

namespace {

// A scene to open in a desktop player: five seconds of the synthetic camera with its tone.
TEST(MovieWriter, RecordsAFiveSecondSceneToLookAt)
{
    const testsupport::PictureFolder pictures;
    const auto path = pictures.path() / "synthetic-scene.mov";
    mediatest::SyntheticSceneOptions options;
    options.width = 640;
    options.height = 480;
    options.seconds = 5.0;
    ASSERT_TRUE(mediatest::writeSyntheticScene(path, options));
    const auto asset = media::MovieAsset::open(path);
    ASSERT_TRUE(asset);
    // Within one frame of five seconds.
    EXPECT_NEAR(asset->duration().seconds(), 5.0, 1.0 / 30);
}

}  // namespace
