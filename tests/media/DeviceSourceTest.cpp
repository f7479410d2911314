/*
 * Tests DeviceSource against lavfi filter graphs and CaptureDeviceDiscovery against folders of
 * fake device nodes. Each source is opened through openOrFail and drained with nextSample until
 * that returns null, which marks the end of the stream. Video must come as BGRA frames and audio
 * as interleaved float buffers, timed from the clock the source was opened with and following one
 * another without gaps. A cancel from another thread must end a read that is blocked on the
 * device. The discovery test overwrites a process-wide environment variable and writes the saved
 * value back at the end.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media/CaptureDeviceDiscovery.h"
#include "media/DeviceSource.h"
#include "media/V4L2Cameras.h"
#include "media/VirtualClock.h"
#include "support/TemporaryDirectory.h"

namespace {

using namespace media;

// lavfi's filter-graph sources stand in for a camera and a microphone: the
// same device library, decoding, conversion and timing as V4L2 and the sound server.
DeviceInputSettings lavfi(std::string graph)
{
    return {"lavfi", std::move(graph), {}};
}

// When opening fails, this records a non-fatal failure carrying the error's message and returns
// null, so each caller follows it with ASSERT_TRUE to stop the test there.
std::unique_ptr<SampleSource> openOrFail(const DeviceInputSettings& settings, MediaType type,
                                         std::shared_ptr<Clock> clock)
{
    auto source = DeviceSource::open(settings, type, std::move(clock));
    EXPECT_TRUE(source) << (source ? "" : source.error().message);
    return source ? std::move(source).value() : nullptr;
}

TEST(DeviceSourceTest, VideoFramesAreBgraOfTheInputsSizeStampedOnTheClockAtTheInputsRate)
{
    // The clock starts at 1000 seconds rather than 0, so the first frame's time shows that stamps
    // come from this clock and not from the input's own zero.
    const auto clock = std::make_shared<VirtualClock>(1000.0);
    // 0x3366CC in BGRA byte order, through the input's YUV and back.
    auto source = openOrFail(lavfi("color=c=0x3366CC:size=96x54:rate=25:duration=0.4"), MediaType::Video, clock);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->mediaType(), MediaType::Video);
    // One frame at 25 frames a second in the source's video timescale; integer division makes this
    // exact only when the timescale is a multiple of 25.
    const MediaTime step = MediaTime::make(DeviceSource::videoTimescale / 25, DeviceSource::videoTimescale);
    MediaTime expected = MediaTime::fromSeconds(1000.0, DeviceSource::videoTimescale);
    int frames = 0;
    while (const auto frame = source->nextSample()) {
        ASSERT_EQ(frame->mediaType(), MediaType::Video);
        ASSERT_EQ(frame->videoFormat().width, 96);
        ASSERT_EQ(frame->videoFormat().height, 54);
        ASSERT_EQ(frame->pixels().size(), 96u * 54 * 4);
        EXPECT_EQ(frame->presentationTime(), expected);
        EXPECT_EQ(frame->duration(), step);
        // Byte offset of the pixel at row 27, column 48, the middle of 96x54, at 4 bytes a pixel:
        // (27*96 + 48) * 4 = 10560.
        const std::uint8_t* centre = frame->pixels().data() + (27 * 96 + 48) * 4;
        // A tolerance of 3 absorbs rounding through the input's YUV and back; alpha, checked
        // below, must be exactly opaque.
        EXPECT_NEAR(centre[0], 0xCC, 3);
        EXPECT_NEAR(centre[1], 0x66, 3);
        EXPECT_NEAR(centre[2], 0x33, 3);
        EXPECT_EQ(centre[3], 0xFF);
        expected = expected + step;
        ++frames;
    }
    // 0.4 seconds at 25 frames a second gives 10 frames.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(source->nextSample(), nullptr) << "an ended stream stays ended";
}

TEST(DeviceSourceTest, AudioBuffersAreInterleavedFloatAtTheInputsRateAndChannelsWithoutGaps)
{
    // Two inputs that differ in rate, channel count and sample layout, each with its expected peak
    // level per channel.
    const struct {
        const char* graph;
        int sampleRate;
        int channels;
        std::vector<float> peaks;  // per channel
    } cases[] = {
        // 16-bit mono at an eighth of full scale
        {"sine=frequency=440:sample_rate=22050:duration=0.5", 22050, 1, {0.125f}},
        // planar doubles, a full-scale sine beside a constant
        {"aevalsrc=exprs=sin(2*PI*440*t)|0.5:sample_rate=32000:duration=0.5", 32000, 2, {1.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graph);
        auto source = openOrFail(lavfi(c.graph), MediaType::Audio, std::make_shared<VirtualClock>(1000.0));
        ASSERT_TRUE(source);
        // The first buffer must start at the clock's 1000 seconds counted in samples of the input
        // rate, for example 22050000/22050 at 22050 Hz.
        MediaTime expectedStart = MediaTime::make(1000LL * c.sampleRate, c.sampleRate);
        std::vector<float> peaks(static_cast<std::size_t>(c.channels), 0.0f);
        std::int64_t frames = 0;
        while (const auto buffer = source->nextSample()) {
            ASSERT_EQ(buffer->mediaType(), MediaType::Audio);
            ASSERT_EQ(buffer->audioFormat().sampleRate, c.sampleRate);
            ASSERT_EQ(buffer->audioFormat().channels, c.channels);
            EXPECT_EQ(buffer->presentationTime(), expectedStart);
            // Each next buffer must start exactly where the one before ended, so any gap or
            // overlap fails the equality above.
            expectedStart = buffer->presentationTime() + buffer->duration();
            const auto& samples = buffer->samples();
            // Samples are interleaved, so sample i belongs to channel i modulo the channel count;
            // with two channels the even indices are the sine and the odd ones the constant.
            for (std::size_t i = 0; i < samples.size(); ++i)
                peaks[i % c.channels] = std::max(peaks[i % c.channels], std::abs(samples[i]));
            frames += buffer->frameCount();
        }
        // Half a second of input gives half the rate in frames: 11025 at 22050 Hz and 16000 at
        // 32000 Hz.
        EXPECT_EQ(frames, c.sampleRate / 2);
        // Peaks may differ from the expected level by 0.01, which leaves room for conversion to
        // float and for sampling that misses the sine's exact crest.
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_NEAR(peaks[channel], c.peaks[channel], 0.01) << "channel " << channel;
    }
}

TEST(DeviceSourceTest, ClosingEndsAStreamThatIsWaitingForTheDevice)
{
    // One frame a second, delivered as the time comes: the second read waits.
    auto source = openOrFail(lavfi("testsrc2=size=64x48:rate=1,realtime"), MediaType::Video, Clock::system());
    ASSERT_TRUE(source);
    // Fulfilled once the first frame has arrived, so cancel is called while the reader is blocked
    // in its second read rather than before the first one.
    std::promise<void> firstFrame;
    auto reader = std::async(std::launch::async, [&] {
        EXPECT_TRUE(source->nextSample());
        firstFrame.set_value();
        // The realtime filter releases one frame a second, so this read waits for about a second
        // unless cancel ends it.
        return source->nextSample();
    });
    firstFrame.get_future().wait();
    source->cancel();
    EXPECT_EQ(reader.get(), nullptr) << "the frame that comes after closing is not delivered";
    // Once cancelled, the source keeps returning null.
    EXPECT_EQ(source->nextSample(), nullptr);
}

TEST(DeviceSourceTest, AnInputThatCannotBeOpenedIsAnError)
{
    const struct {
        DeviceInputSettings settings;
        MediaType type;
    } cases[] = {
        {{"no-such-input", "default", {}}, MediaType::Video},
        {lavfi("no_such_filter=1"), MediaType::Video},
        {lavfi("sine=duration=1"), MediaType::Video},  // no video stream
        {{"video4linux2", "/nonexistent/video0", {}}, MediaType::Video},
    };
    // The four cases are an unknown input format, a filter graph that does not parse, an input
    // that has only sound when video is asked for, and a device path that does not exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.format + " " + c.settings.device);
        EXPECT_FALSE(DeviceSource::open(c.settings, c.type, Clock::system()));
    }
}

// Nodes named like cameras that are none: a regular file, a character device
// that is not V4L2, and names that only start like one.
void fillWithFakeNodes(const std::filesystem::path& folder)
{
    // The regular file holds text, so it is more than an empty placeholder.
    std::ofstream(folder / "video0") << "not a device";
    std::filesystem::create_symlink("/dev/null", folder / "video1");
    std::ofstream(folder / "videox");
    std::filesystem::create_directory(folder / "video2");
}

TEST(CaptureDeviceDiscoveryTest, ProbingFindsNoCameraAmongNodesThatAreNotV4L2Capture)
{
    testsupport::TemporaryDirectory empty;
    testsupport::TemporaryDirectory fake;
    fillWithFakeNodes(fake.path());
    // An empty folder, the fake nodes and a folder that does not exist must each give an empty
    // list.
    for (const auto& folder : {empty.path(), fake.path(), empty.path() / "missing"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(V4L2Cameras::probe(folder, Clock::system()).empty());
    }
}

TEST(CaptureDeviceDiscoveryTest, DiscoveryGivesTheSyntheticPairWhenChosenOrWhenThereIsNoCamera)
{
    testsupport::TemporaryDirectory nodes;
    fillWithFakeNodes(nodes.path());
    // getenv is called twice because it may return null; an unset variable is saved as an empty
    // string and written back as one.
    const std::string before = std::getenv("KADRIX_CAPTURE") ? std::getenv("KADRIX_CAPTURE") : "";
    // Naming the synthetic devices and leaving the choice empty, with only fake nodes to probe,
    // must both give the same three synthetic devices.
    for (const char* choice : {"synthetic", ""}) {
        SCOPED_TRACE(choice);
        setenv("KADRIX_CAPTURE", choice, 1);
        // Discovery runs again on each pass, so it sees the value that was just set.
        CaptureDeviceDiscovery::discoverDevices(nodes.path());
        const auto back = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Back);
        const auto front = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Front);
        const auto microphone = CaptureDeviceDiscovery::defaultDevice(MediaType::Audio);
        ASSERT_TRUE(back && front && microphone);
        EXPECT_EQ(back->uniqueID(), "synthetic-camera-back");
        EXPECT_EQ(front->uniqueID(), "synthetic-camera-front");
        EXPECT_EQ(microphone->uniqueID(), "synthetic-microphone");
    }
    // Writes back the saved value so that later tests in the process see the variable as it was
    // before.
    setenv("KADRIX_CAPTURE", before.c_str(), 1);
    CaptureDeviceDiscovery::useSyntheticDevices({});
}

}  // namespace
