/*
 * Exercises the movie export session end to end: scenes are written as synthetic movie files
 * through the fixture, composed into one composition, exported asynchronously, and the result is
 * checked by reopening it with the library's own asset and frame readers, by walking its top-level
 * boxes, and, where ffprobe is installed, by its packet and decode report. The fixture owns a
 * temporary directory, so every scene file and the output vanish with it. exportComposition sets
 * path, file type and streaming layout before starting and then blocks on a semaphore until the
 * single completion arrives. The tests cover alike scenes joined by copying, unlike scenes encoded
 * again, sound continuity across joins, replacement of an earlier file, failures that keep the old
 * file, and cancellation.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <numbers>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "media/AssetExportSession.h"
#include "media/MovieAsset.h"
#include "media/MovieFrameReader.h"
#include "media/MoviePackets.h"
#include "media/MovieSound.h"
#include "media/SyntheticAudioSource.h"
#include "media/SyntheticScene.h"
#include "support/TemporaryDirectory.h"

namespace {

using namespace media;

// One frame at 30 frames per second; it is both the tolerance for durations and the step expected
// between consecutive presentation times.
constexpr double kFrame = 1.0 / 30;

struct ExportFixture {
    testsupport::TemporaryDirectory dir;
    // Every export in one fixture targets this same path, so the failure and cancel loops check or
    // overwrite one file run after run.
    std::filesystem::path output = dir.path() / "RecordedMovie.m4v";

    // Shorthand for the common options; consecutive scenes are given consecutive firstFrame ranges
    // (0, then 30 after a one-second scene) so the joined movie can be checked for one unbroken
    // count.
    std::filesystem::path writeScene(int index, double seconds, std::int64_t firstFrame,
                                     base::AffineTransform transform = {})
    {
        mediatest::SyntheticSceneOptions options;
        options.seconds = seconds;
        options.firstFrame = firstFrame;
        options.transform = transform;
        return writeScene(index, options);
    }
    std::filesystem::path writeScene(int index, const mediatest::SyntheticSceneOptions& options)
    {
        // Scene files sit beside the output and are named only by index, so each scene needs its
        // own index or it overwrites an earlier one.
        const auto path = dir.path() / ("RecordedMovie_" + std::to_string(index) + ".m4v");
        // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
        // returning void; a failed write is reported and the path is still returned.
        EXPECT_TRUE(mediatest::writeSyntheticScene(path, options));
        return path;
    }

    // BeforeItStarts cancels before exportAsynchronously is called; WhileItWrites cancels from
    // inside the first progress report, once the export is under way.
    enum class Cancel { Never, BeforeItStarts, WhileItWrites };

    // Exports and waits for the completion, which must come exactly once.
    std::shared_ptr<AssetExportSession> exportComposition(std::shared_ptr<const MutableComposition> composition,
                                                          Cancel cancel = Cancel::Never)
    {
        auto session = AssetExportSession::create(std::move(composition), kAssetExportPresetHighestQuality);
        EXPECT_TRUE(session);
        session->setOutputPath(output);
        session->setOutputFileType(AssetExportSession::FileType::QuickTimeMovie);
        session->setShouldOptimizeForNetworkUse(true);
        if (cancel == Cancel::BeforeItStarts)
            session->cancelExport();
        if (cancel == Cancel::WhileItWrites)
            session->setProgressHandler([exporting = session.get()](float) { exporting->cancelExport(); });
        // Both are shared_ptrs captured by value, so a completion arriving after the wait below
        // gave up still touches live objects rather than this frame's locals.
        auto done = std::make_shared<dispatch::Semaphore>();
        auto completions = std::make_shared<std::atomic<int>>(0);
        session->exportAsynchronously([done, completions] {
            ++*completions;
            done->signal();
        });
        // Two minutes bounds a hung export; on a timeout the count check below also fails, since
        // no completion was counted.
        EXPECT_TRUE(done->waitFor(std::chrono::minutes(2)));
        EXPECT_EQ(completions->load(), 1);
        return session;
    }
};

// The four-character types of a file's top-level boxes, in order.
std::vector<std::string> topLevelBoxes(const std::filesystem::path& path)
{
    // Walks ISO base media boxes: each starts with a 4-byte big-endian size that counts its own
    // header, then a 4-byte type, and the body is skipped to reach the next header. For example a
    // header of size 32 and type ftyp records "ftyp" and seeks 24 bytes on. The loop ends when a
    // header can no longer be read in full.
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> types;
    unsigned char header[8];
    while (file.read(reinterpret_cast<char*>(header), sizeof header)) {
        const auto bigEndian = [](const unsigned char* bytes, int count) {
            std::uint64_t value = 0;
            for (int i = 0; i < count; ++i)
                value = (value << 8) | bytes[i];
            return value;
        };
        std::uint64_t size = bigEndian(header, 4);
        std::uint64_t headerSize = 8;
        // The type is recorded before the size is checked, so a box whose size ends the walk is
        // still listed.
        types.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
        // Size 1 means the real size is the 64-bit value after the type, making the header 16
        // bytes.
        if (size == 1) {  // a 64-bit size follows
            unsigned char large[8];
            file.read(reinterpret_cast<char*>(large), sizeof large);
            size = bigEndian(large, 8);
            headerSize = 16;
        }
        // Size 0 (a box running to the end of the file), or any size smaller than its own header,
        // stops the walk rather than seeking backwards or standing still.
        if (size < headerSize)
            break;
        file.seekg(static_cast<std::streamoff>(size - headerSize), std::ios::cur);
    }
    return types;
}

// Scenes of 1.0 s and 0.5 s, the second turned a quarter turn, should give a 1.5 s movie of 45
// frames numbered 0 to 44, because the second scene's numbering starts at 30.
TEST(AssetExportSession, TwoScenesExportIntoOneMovieWithBothTracksAndContinuousFrames)
{
    ExportFixture fixture;
    const auto portrait = base::AffineTransform::makeRotation(std::numbers::pi / 2);
    const auto composition = mediatest::composeScenes(
        {fixture.writeScene(0, 1.0, 0), fixture.writeScene(1, 0.5, 30, portrait)});
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition);
    // The message dereferencing error() is streamed only when the assertion fails, so a completed
    // session with no error is never dereferenced here.
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error()->message;
    EXPECT_FALSE(session->error());
    EXPECT_EQ(session->progress(), 1.0f);

    const auto asset = MovieAsset::open(fixture.output);
    ASSERT_TRUE(asset) << asset.error().message;
    EXPECT_NEAR(asset->duration().seconds(), 1.5, kFrame);
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    const auto audio = asset->tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_NEAR(video[0].duration.seconds(), 1.5, kFrame);
    // Each scene's sound lasts until its last picture ends.
    EXPECT_NEAR(audio[0].duration.seconds(), 1.5, 0.002);
    // Only the second scene carries the rotation, yet the single output video track reports it.
    EXPECT_NEAR(video[0].preferredTransform.b, portrait.b, 1e-4);
    EXPECT_NEAR(video[0].preferredTransform.c, portrait.c, 1e-4);

    auto reader = MovieFrameReader::open(fixture.output);
    ASSERT_TRUE(reader);
    // Frames must count up from 0 with no gap or repeat across the join, each 1/30 s after the
    // last; 30 from the first scene plus 15 from the second leave expected at 45.
    std::int64_t expected = 0;
    while (auto frame = (*reader)->nextFrame()) {
        EXPECT_EQ(mediatest::frameNumber(*frame), expected);
        EXPECT_NEAR(frame->presentationTime().seconds(), expected * kFrame, 0.002);
        ++expected;
    }
    EXPECT_EQ(expected, 45);

    const auto boxes = topLevelBoxes(fixture.output);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    ASSERT_NE(moov, boxes.end());
    // The output was exported with network use optimisation on, and that is what must put moov
    // ahead of mdat.
    EXPECT_LT(moov, std::find(boxes.begin(), boxes.end(), "mdat")) << "the index comes first for streaming";
    EXPECT_FALSE(std::filesystem::exists(fixture.output.string() + ".partial"));
}

// "command -v" exits 0 only when the program is found; std::system returns that shell status and
// all output is discarded.
bool ffprobeAvailable()
{
    return std::system("command -v ffprobe >/dev/null 2>&1") == 0;
}

// The lines ffprobe prints about a movie, with what it says on its error output. The
// movie's path reaches the shell as a variable, so no byte of it is the shell's to read.
std::vector<std::string> ffprobe(const std::string& arguments, const std::filesystem::path& movie)
{
    ::setenv("KADRIX_PROBED_MOVIE", movie.c_str(), 1);
    // csv=p=0 prints each entry's fields comma separated without the section name, and 2>&1 puts
    // ffprobe's errors into the same lines so callers can see or count them.
    const std::string command = "ffprobe -v error " + arguments + " -of csv=p=0 \"$KADRIX_PROBED_MOVIE\" 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    char line[512];
    // A line longer than 511 characters arrives in pieces and each piece becomes its own entry;
    // empty lines are dropped.
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty())
            lines.push_back(text);
    }
    // ffprobe's exit status is not looked at; a failure shows up only as error text among the
    // lines.
    pclose(pipe);
    return lines;
}

// One row of "-show_entries packet=pts_time,size": the packet's presentation time in seconds and
// its size in bytes.
struct ProbedPacket {
    double time = 0;
    long size = 0;
};

// The packets of a stream ("v:0", "a:0") in the order they are stored.
std::vector<ProbedPacket> probePackets(const std::filesystem::path& movie, const std::string& stream)
{
    std::vector<ProbedPacket> packets;
    for (const auto& line : ffprobe("-select_streams " + stream + " -show_entries packet=pts_time,size", movie)) {
        ProbedPacket packet;
        // Any line not of the form time,size, such as an error message from ffprobe, fails here
        // and is printed.
        EXPECT_EQ(std::sscanf(line.c_str(), "%lf,%ld", &packet.time, &packet.size), 2) << line;
        packets.push_back(packet);
    }
    return packets;
}

TEST(AssetExportSession, ScenesWrittenAlikeAreJoinedByCopyingIntoAPlayableSeekableMovie)
{
    if (!ffprobeAvailable())
        GTEST_SKIP() << "ffprobe (Debian package ffmpeg) is not installed";
    ExportFixture fixture;
    std::vector<std::filesystem::path> scenes;
    for (int i = 0; i < 3; ++i) {
        mediatest::SyntheticSceneOptions options;
        options.seconds = 0.5;
        // Half-second scenes are 15 frames each, so their numbering starts at 0, 15 and 30.
        options.firstFrame = i * 15;
        options.videoDelay = 0.045;  // as live scenes: the first frame comes after the first sound
        if (i == 2)
            options.transform = base::AffineTransform::makeRotation(std::numbers::pi / 2);
        scenes.push_back(fixture.writeScene(i, options));
    }
    const auto composition = mediatest::composeScenes(scenes);
    ASSERT_TRUE(composition);
    auto session = AssetExportSession::create(*composition, kAssetExportPresetHighestQuality);
    ASSERT_TRUE(session);
    // The progress handler is guarded by a mutex, and the checks below read the vector under the
    // same lock.
    std::mutex mutex;
    std::vector<float> progress;
    session->setProgressHandler([&](float value) {
        std::lock_guard lock(mutex);
        progress.push_back(value);
    });
    session->setOutputPath(fixture.output);
    dispatch::Semaphore done;
    session->exportAsynchronously([&] { done.signal(); });
    ASSERT_TRUE(done.waitFor(std::chrono::minutes(2)));
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error()->message;
    {
        std::lock_guard lock(mutex);
        // More than two reports, never decreasing, and the last exactly 1.
        ASSERT_GT(progress.size(), 2u);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), 1.0f);
    }

    // The video packet sizes of all scenes in order must equal the output's; matching sizes are
    // taken as the sign that compressed pictures were copied rather than encoded again.
    std::vector<long> sceneSizes;
    for (const auto& scene : scenes)
        for (const auto& packet : probePackets(scene, "v:0"))
            sceneSizes.push_back(packet.size);
    const auto joined = probePackets(fixture.output, "v:0");
    std::vector<long> joinedSizes;
    for (const auto& packet : joined)
        joinedSizes.push_back(packet.size);
    EXPECT_EQ(joinedSizes, sceneSizes) << "the scenes' own pictures, not pictures encoded again";
    ASSERT_FALSE(joined.empty());
    // The first picture lands at 0 even though each scene's pictures start 0.045 s after its
    // sound, and every step, across both joins, is one frame.
    EXPECT_NEAR(joined.front().time, 0.0, 0.001);
    for (std::size_t i = 1; i < joined.size(); ++i)
        EXPECT_NEAR(joined[i].time - joined[i - 1].time, kFrame, 0.002) << "packet " << i;
    const auto sound = probePackets(fixture.output, "a:0");
    ASSERT_FALSE(sound.empty());
    // Audio packet times must strictly increase, so no sound overlaps or runs backwards at a join.
    for (std::size_t i = 1; i < sound.size(); ++i)
        EXPECT_GT(sound[i].time, sound[i - 1].time) << "audio packet " << i;

    // -count_frames decodes the whole video stream; since errors share the output, any decode
    // error adds lines, so exactly one line, the decoded count, must come back and equal the
    // packet count.
    const auto decoded = ffprobe("-count_frames -select_streams v:0 -show_entries stream=nb_read_frames", fixture.output);
    ASSERT_EQ(decoded.size(), 1u) << "every frame decodes without an error: " << decoded.back();
    EXPECT_EQ(std::atol(decoded.front().c_str()), long(joined.size()));
    const auto asset = MovieAsset::open(fixture.output);
    ASSERT_TRUE(asset);
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_NEAR(video[0].preferredTransform.rotationAngle(), std::numbers::pi / 2, 1e-4) << "the last scene's";
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1u);

    auto reader = MovieFrameReader::open(fixture.output);
    ASSERT_TRUE(reader);
    (*reader)->seekTo(MediaTime::fromSeconds(20 * kFrame, 600));
    const auto frame = (*reader)->nextFrame();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->presentationTime().seconds(), 20 * kFrame, 0.002);
    EXPECT_EQ(mediatest::frameNumber(*frame), 15 + 2 + 7) << "the second scene's eighth frame";
}

// How a recording's scenes begin their sound: with what the microphone gave
// first, or where their sound frames fall as the scenes' before them do once
// joined, as the camera writes them, so that their sound is copied but for the
// frames around each join.
enum class SceneSound { AsHeard, Joinable };

// The parameter picks how each scene's sound is laid out before the scenes are joined.
class JoinedRecordingTone : public ::testing::TestWithParam<SceneSound> {};

// Either way the sound plays from the first picture to the last, at its level
// throughout, each scene's sound switching in with its pictures, and with no
// burst of noise where copied and encoded frames meet.
TEST_P(JoinedRecordingTone, KeepsItsLevelAndItsPicturesTimeAcrossEveryJoin)
{
    ExportFixture fixture;
    std::vector<std::filesystem::path> scenes;
    std::int64_t firstFrame = 0;
    for (int i = 0; i < 4; ++i) {
        mediatest::SyntheticSceneOptions options;
        // Durations of 0.4, 0.5, 0.6 and 0.7 s give a 2.2 s movie; firstFrame runs 0, 12, 27, 45.
        options.seconds = 0.4 + 0.1 * i;  // each join steps the tone at another phase
        options.firstFrame = firstFrame;
        options.videoDelay = 0.045;  // as live scenes: the first frame comes after the first sound
        if (GetParam() == SceneSound::Joinable) {
            // The lead is computed from the scenes written so far, which is why it must run before
            // this scene is appended.
            const auto lead = mediatest::joinableSoundLead(scenes, 900);
            ASSERT_TRUE(lead) << lead.error().message;
            options.soundLead = *lead;
        }
        scenes.push_back(fixture.writeScene(i, options));
        // For example llround(0.4 * 30) is 12, so the second scene numbers its pictures from 12.
        firstFrame += std::llround(options.seconds * 30);
    }
    const auto composition = mediatest::composeScenes(scenes);
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition);
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error()->message;
    if (GetParam() == SceneSound::Joinable) {
        const auto encoded = mediatest::soundFramesNotCopied(fixture.output, scenes);
        ASSERT_TRUE(encoded) << encoded.error().message;
        // At most 10 sound frames per join may be encoded again; four scenes have three joins, so
        // up to 30.
        EXPECT_LE(*encoded, 10 * (scenes.size() - 1)) << "more than the frames around the joins were encoded again";
    }

    const auto sound = mediatest::decodeMovieSound(fixture.output);
    ASSERT_TRUE(sound) << sound.error().message;
    // The decoded sound must start within one sample of time zero.
    EXPECT_NEAR(sound->start, 0.0, 1.0 / sound->sampleRate) << "sound from the first picture on";
    // Each scene keeps its sound until its pictures end, so the movie's sound ends with them.
    const double picturesEnd = (*composition)->duration().seconds();
    const auto movie = MovieAsset::open(fixture.output);
    ASSERT_TRUE(movie);
    const AssetTrack joined = movie->tracksWithMediaType(MediaType::Audio).at(0);
    // The audio track's end must meet the composition's picture end, 2.2 s here, within 2 ms.
    EXPECT_NEAR((joined.start + joined.duration).seconds(), picturesEnd, 0.002);

    const auto levels = mediatest::toneLevels(*sound, SyntheticAudioSource::frequency, SyntheticAudioSource::amplitude,
                                              picturesEnd);
    // The failure messages read each index as a millisecond, so 2.2 s of pictures must yield more
    // than 1980 levels.
    ASSERT_GT(levels.size(), std::size_t(picturesEnd * 900));
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    // The measured level must stay within 10% of the expected tone everywhere, below for a dip and
    // above for a burst.
    EXPECT_GT(*quietest, 0.9) << "the tone's level over two cycles dips at " << quietest - levels.begin() << " ms";
    EXPECT_LT(*loudest, 1.1) << "the tone's level over two cycles bursts at " << loudest - levels.begin() << " ms";

    // Each scene's microphone starts with its file, so the sound captured with a
    // scene's first picture is the sine that far from its start.
    const auto& pictures = (*composition)->tracksWithMediaType(MediaType::Video).front()->segments();
    // The third field is the scene's source start minus its place in the movie, so the expected
    // sine at movie time t is the source sine at t minus that place plus that start; a scene taken
    // from 0.045 s into its file and placed at 0.4 s gives −0.355.
    const auto heardWith = [&](std::size_t scene) {
        const CompositionSegment& segment = pictures[scene];
        return mediatest::ExpectedTone{SyntheticAudioSource::frequency, SyntheticAudioSource::amplitude,
                                       segment.sourceRange.start.seconds() - segment.targetStart.seconds()};
    };
    // The midpoint of a scene's span in the movie; each join is searched for between the midpoints
    // of the two neighbouring scenes.
    const auto middle = [&](std::size_t scene) {
        return pictures[scene].targetStart.seconds() + pictures[scene].sourceRange.duration.seconds() / 2;
    };
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        const double join = pictures[i].targetStart.seconds();
        const auto heard = mediatest::switchBetweenTones(*sound, heardWith(i - 1), heardWith(i), middle(i - 1), middle(i));
        EXPECT_LT(heard.misfit, 0.1) << "the sound around the join into scene " << i
                                     << " is not the sound captured with its pictures";
        EXPECT_NEAR(heard.at, join, 0.002) << "the sound's join into scene " << i;
        // Copied and encoded frames meet one to four frames before and after the join.
        EXPECT_LT(mediatest::largestStray(*sound, heardWith(i - 1), heardWith(i), join, join - 0.12, join + 0.12), 0.3)
            << "a burst of noise around the join into scene " << i;
    }
}

// Instances are named after the parameter so the two cases read as AsHeard and Joinable in test
// names.
INSTANTIATE_TEST_SUITE_P(AssetExportSession, JoinedRecordingTone,
                         ::testing::Values(SceneSound::AsHeard, SceneSound::Joinable),
                         [](const auto& info) { return info.param == SceneSound::AsHeard ? "AsHeard" : "Joinable"; });

// A scene whose sound ended before its pictures (the microphone went quiet)
// leaves a gap in the sound before the next scene: the gap is silence, and the
// next scene's sound is where it was captured beside its pictures, the little
// heard before its first picture included.
TEST(AssetExportSession, SoundMissingBeforeAJoinIsSilenceAndTheNextScenesSoundStaysWithItsPictures)
{
    ExportFixture fixture;
    // The second scene's sound stops this many seconds before its last picture.
    constexpr double kQuiet = 0.25;
    std::vector<std::filesystem::path> scenes;
    for (int i = 0; i < 3; ++i) {
        mediatest::SyntheticSceneOptions options;
        options.seconds = 0.6;
        // 0.6 s at 30 frames per second is 18 frames, so numbering starts at 0, 18 and 36.
        options.firstFrame = i * 18;
        options.videoDelay = 0.045;
        options.soundEndsEarly = i == 1 ? kQuiet : 0;
        scenes.push_back(fixture.writeScene(i, options));
    }
    const auto composition = mediatest::composeScenes(scenes);
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition);
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error()->message;
    const auto sound = mediatest::decodeMovieSound(fixture.output);
    ASSERT_TRUE(sound) << sound.error().message;

    const auto& pictures = (*composition)->tracksWithMediaType(MediaType::Video).front()->segments();
    ASSERT_EQ(pictures.size(), 3u);
    const double join = pictures[2].targetStart.seconds();
    // The third scene's file, and its sound, begin this long before its first picture.
    const double leadIn = pictures[2].sourceRange.start.seconds();
    // The lead-in must be less than half the gap, so the switch search, which begins halfway into
    // the gap, starts before the third scene's sound does.
    ASSERT_LT(leadIn, kQuiet / 2);
    const auto levels = mediatest::toneLevels(*sound, SyntheticAudioSource::frequency, SyntheticAudioSource::amplitude,
                                              join + 0.1);
    // A run of sound lasts 23 ms and two cycles of the tone 5 ms: the gap is silence from
    // where the second scene's last run may end to a window before the third's sound.
    const auto gapStart = levels.begin() + std::ptrdiff_t((join - kQuiet + 0.03) * 1000);
    const auto loudest = std::max_element(gapStart, levels.begin() + std::ptrdiff_t((join - leadIn - 0.006) * 1000));
    EXPECT_LT(*loudest, 0.05) << "sound in the gap at " << loudest - levels.begin() << " ms";
    // An amplitude of 0 turns the expected tone into silence, so the switch below is fitted from
    // silence to the third scene's sine.
    const mediatest::ExpectedTone silence{SyntheticAudioSource::frequency, 0, 0};
    const mediatest::ExpectedTone third{SyntheticAudioSource::frequency, SyntheticAudioSource::amplitude,
                                        pictures[2].sourceRange.start.seconds() - join};
    const auto heard = mediatest::switchBetweenTones(*sound, silence, third, join - kQuiet / 2,
                                                     join + pictures[2].sourceRange.duration.seconds() / 2);
    EXPECT_LT(heard.misfit, 0.1) << "after the gap, not the sound captured with the third scene's pictures";
    // The switch must fall at join minus the lead-in, where the third scene's file sound begins,
    // not at the join itself.
    EXPECT_NEAR(heard.at, join - leadIn, 0.002) << "the third scene's sound is not where it was heard beside its pictures";
}

TEST(AssetExportSession, ScenesWrittenDifferentlyAreEncodedAgainIntoOneMovie)
{
    ExportFixture fixture;
    mediatest::SyntheticSceneOptions small;
    small.seconds = 0.5;
    mediatest::SyntheticSceneOptions large = small;
    // Only the picture size differs, which is what forces encoding again; every output frame must
    // have the first scene's width of 320, and the two half-second scenes make 30 frames.
    large.width = 640;
    large.height = 480;
    large.firstFrame = 15;
    const auto composition = mediatest::composeScenes({fixture.writeScene(0, small), fixture.writeScene(1, large)});
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition);
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error()->message;

    auto reader = MovieFrameReader::open(fixture.output);
    ASSERT_TRUE(reader);
    int frames = 0;
    while (const auto frame = (*reader)->nextFrame()) {
        EXPECT_EQ(frame->videoFormat().width, 320) << "frame " << frames;
        EXPECT_NEAR(frame->presentationTime().seconds(), frames * kFrame, 0.002);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

TEST(AssetExportSession, AnExportReplacesTheFileAtItsPath)
{
    ExportFixture fixture;
    // A non-movie file already at the path; reopening it afterwards as a 0.5 s movie shows it was
    // replaced.
    std::ofstream(fixture.output) << "an earlier export";
    const auto composition = mediatest::composeScenes({fixture.writeScene(0, 0.5, 0)});
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition);
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed);
    const auto asset = MovieAsset::open(fixture.output);
    ASSERT_TRUE(asset);
    EXPECT_NEAR(asset->duration().seconds(), 0.5, kFrame);
}

TEST(AssetExportSession, ExportsThatCannotBeDoneFailWithAReasonAndLeaveTheOldFile)
{
    ExportFixture fixture;
    std::ofstream(fixture.output) << "an earlier export";
    const auto scene = fixture.writeScene(0, 0.5, 0);
    // The composition is built while the scene exists; moving the file afterwards makes it missing
    // only at export time.
    auto missing = mediatest::composeScenes({scene});
    ASSERT_TRUE(missing);
    const auto moved = fixture.dir.path() / "moved.m4v";
    std::filesystem::rename(scene, moved);

    // An empty composition must fail as Invalid and a vanished scene file as NotFound, each
    // leaving the earlier file unchanged byte for byte.
    const struct {
        const char* what;
        std::shared_ptr<const MutableComposition> composition;
        base::ErrorCode code;
    } cases[] = {
        {"no scene", MutableComposition::create(), base::ErrorCode::Invalid},
        {"a scene file gone", *missing, base::ErrorCode::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto session = fixture.exportComposition(c.composition);
        EXPECT_EQ(session->status(), AssetExportSession::Status::Failed);
        ASSERT_TRUE(session->error());
        EXPECT_EQ(session->error()->code, c.code);
        std::ifstream kept(fixture.output);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier export");
    }
    // An unknown preset name is refused at creation, before any export can begin.
    EXPECT_FALSE(AssetExportSession::create(MutableComposition::create(), "a preset nobody knows"));
}

TEST(AssetExportSession, ACancelledExportEndsCancelledWithoutAFile)
{
    ExportFixture fixture;
    const auto composition = mediatest::composeScenes({fixture.writeScene(0, 1.0, 0)});
    ASSERT_TRUE(composition);
    // Both cancel points run on one fixture; each must end Cancelled with no error and leave
    // neither the output nor its ".partial" sibling.
    for (const auto cancel : {ExportFixture::Cancel::BeforeItStarts, ExportFixture::Cancel::WhileItWrites}) {
        SCOPED_TRACE(int(cancel));
        const auto session = fixture.exportComposition(*composition, cancel);
        EXPECT_EQ(session->status(), AssetExportSession::Status::Cancelled);
        EXPECT_FALSE(session->error());
        EXPECT_FALSE(std::filesystem::exists(fixture.output));
        EXPECT_FALSE(std::filesystem::exists(fixture.output.string() + ".partial"));
    }
}

}  // namespace
