/*
 * Tests a capture session driven by synthetic cameras and a microphone whose streams run on a
 * stepped clock, so each test decides exactly how much media time passes. The fixture installs the
 * synthetic devices with that clock before each test and resets the synthetic device options
 * afterwards. Tests wire device inputs and video, audio or still outputs into a session and start
 * it. They then advance the clock and drain the serial "samples" queue before checking what the
 * Recorder delegate collected. Still tests request a capture, advance one frame period so a frame
 * arrives, and inspect the buffer, its JPEG encoding and its metadata.
 */
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "graphics/ImageCodec.h"
#include "graphics/Metadata.h"
#include "media/CaptureAudioDataOutput.h"
#include "media/CaptureDeviceDiscovery.h"
#include "media/CaptureSession.h"
#include "media/CaptureStillImageOutput.h"
#include "media/CaptureVideoDataOutput.h"
#include "media/ImagePropertyKeys.h"
#include "media/SteppedClock.h"
#include "media/SyntheticPattern.h"

namespace {

using namespace media;

// One delivered sample buffer as the recorder saw it: media type, presentation time, the label of
// the queue the callback ran on, and the audio format's sample rate, which is read for video
// buffers too but checked only for sound.
struct Received {
    MediaType type;
    MediaTime time;
    std::string queue;
    int sampleRate;
};

// Sample buffer delegate shared by the video and audio outputs. Callbacks run on the delegate
// queue while the test thread reads, so both the append and the filtering take the mutex.
class Recorder : public CaptureSampleBufferDelegate {
public:
    void captureOutputDidOutputSampleBuffer(CaptureOutput& /*output*/, const std::shared_ptr<const SampleBuffer>& buffer,
                                            const std::shared_ptr<CaptureConnection>& /*connection*/) override
    {
        std::lock_guard lock(mutex);
        // The queue label is read inside the callback, so a test can check that each delivery ran
        // on the queue passed with the delegate.
        received.push_back({buffer->mediaType(), buffer->presentationTime(), dispatch::currentQueueLabel(),
                            buffer->audioFormat().sampleRate});
    }
    // Returns a copy of the matching entries, taken under the lock, so the caller can inspect it
    // while deliveries continue.
    std::vector<Received> of(MediaType type)
    {
        std::lock_guard lock(mutex);
        std::vector<Received> matching;
        for (const auto& item : received)
            if (item.type == type)
                matching.push_back(item);
        return matching;
    }

    std::mutex mutex;
    // Entries stay in delivery order, with all media types mixed.
    std::vector<Received> received;
};

// The synthetic pair on a stepped clock, and a session with both cameras' or
// the microphone's inputs as a test asks.
class CaptureSessionTest : public ::testing::Test {
protected:
    // Member initializers have already run, so the fixture's clock exists here; installing it
    // before any test looks up a device means the devices found run on that clock.
    void SetUp() override
    {
        SyntheticDeviceOptions options;
        options.clock = clock;
        CaptureDeviceDiscovery::useSyntheticDevices(options);
    }
    // Stops the session first, then installs default synthetic options so the next test's SetUp
    // starts from a fresh setup.
    void TearDown() override
    {
        session->stopRunning();
        CaptureDeviceDiscovery::useSyntheticDevices({});
    }

    // Records a non-fatal failure when the device refuses an input and returns null then, so the
    // test keeps running and its later checks show the effect.
    static std::shared_ptr<CaptureDeviceInput> inputOn(const std::shared_ptr<CaptureDevice>& device)
    {
        auto input = CaptureDeviceInput::create(device);
        EXPECT_TRUE(input.ok());
        return input.ok() ? *input : nullptr;
    }
    // Cameras are looked up by position, and the microphone as the default audio device.
    static std::shared_ptr<CaptureDevice> back() { return CaptureDeviceDiscovery::camera(CaptureDevicePosition::Back); }
    static std::shared_ptr<CaptureDevice> microphone() { return CaptureDeviceDiscovery::defaultDevice(MediaType::Audio); }

    // Lets the streams deliver everything due in the next `seconds`, and the queue handle it.
    void step(double seconds, int streams)
    {
        // Advancing releases each stream whose next sample time has passed. Waiting until
        // `streams` streams wait on the clock again means each has delivered what it was due. The
        // empty sync then returns only after the serial queue has run every callback queued before
        // it.
        clock->advance(seconds);
        clock->waitForWaiters(streams);
        dispatch::sync(queue, [] {});
    }

    // Member initializers run before SetUp, which hands this clock to the synthetic devices.
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::shared_ptr<CaptureSession> session = CaptureSession::create();
    // Serial queue labelled "samples", the label the first test expects every delivery to report.
    std::shared_ptr<dispatch::Queue> queue = dispatch::Queue::createSerial("samples");
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(CaptureSessionTest, ARunningSessionDeliversCameraAndMicrophoneSamplesOnTheDelegatesQueue)
{
    const auto video = CaptureVideoDataOutput::create();
    const auto audio = CaptureAudioDataOutput::create();
    // Late frames are kept here, so the frame count below depends only on the clock and not on how
    // fast the delegate runs.
    video->setAlwaysDiscardsLateVideoFrames(false);
    video->setSampleBufferDelegate(recorder, queue);
    audio->setSampleBufferDelegate(recorder, queue);
    session->addInput(inputOn(back()));
    session->addInput(inputOn(microphone()));
    session->addOutput(video);
    session->addOutput(audio);

    // Settings are read after the outputs join and before the session starts; they are expected to
    // reflect the camera's largest format under the default High preset.
    const auto settings = video->videoSettings();
    EXPECT_EQ(settings.at("Width").toInteger(), 1920) << "the High preset takes the camera's largest format";
    EXPECT_EQ(settings.at("Height").toInteger(), 1080);
    EXPECT_EQ(settings.at("PixelFormatType").toString(), "BGRA");

    session->startRunning();
    // Two streams run, the camera and the microphone. Over 0.1 s at 30 fps, frames fall at 0,
    // 1/30, 2/30 and 3/30 s, the last exactly at 0.1. Each 1024-frame buffer at 44100 Hz lasts
    // about 0.0232 s, so four end by 0.0929 s and a fifth would end at 0.116 s.
    step(0.1, 2);
    const auto frames = recorder->of(MediaType::Video);
    const auto sounds = recorder->of(MediaType::Audio);
    ASSERT_EQ(frames.size(), 4u) << "frames at 0, 1/30, 2/30 and 3/30 s";
    ASSERT_EQ(sounds.size(), 4u) << "four 1024-frame buffers end within 0.1 s";
    // Presentation times must strictly increase from frame to frame.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(frames[i].time, frames[i - 1].time);
    for (const auto& item : recorder->received)
        EXPECT_EQ(item.queue, "samples");
    EXPECT_EQ(sounds.front().sampleRate, 44100) << "audio buffers carry their format";
    // The video output gets a connection for video only, even though the session also holds the
    // microphone input.
    EXPECT_TRUE(video->connectionWithMediaType(MediaType::Video));
    EXPECT_FALSE(video->connectionWithMediaType(MediaType::Audio));
}

TEST_F(CaptureSessionTest, AnOutputThatDiscardsLateFramesDropsThoseThatFindItsDelegateBusy)
{
    const auto video = CaptureVideoDataOutput::create();
    video->setSampleBufferDelegate(recorder, queue);
    session->addInput(inputOn(back()));
    session->addOutput(video);
    session->startRunning();
    // Waits until the camera stream is waiting on the clock, then drains the queue, so `before`
    // counts every frame delivered at start.
    clock->waitForWaiters(1);
    dispatch::sync(queue, [] {});
    const auto before = recorder->of(MediaType::Video).size();

    dispatch::Semaphore busy;
    // Occupies the serial queue until signalled, so the frames released by the next advance find
    // the delegate busy.
    dispatch::async(queue, [&] { busy.wait(); });
    // At 30 fps, 0.2 s releases six frames. Late frames are discarded by default here, unlike the
    // first test, which turns this off. The expectation is that only the first frame waits behind
    // the busy block and the other five are dropped.
    clock->advance(0.2);
    clock->waitForWaiters(1);
    // The queue is released only once the stream waits on the clock again, so all six frames were
    // offered while the queue was blocked.
    busy.signal();
    dispatch::sync(queue, [] {});
    EXPECT_EQ(recorder->of(MediaType::Video).size(), before + 1) << "only the first of six frames waited";
}

TEST_F(CaptureSessionTest, ChangesInAConfigurationTakeEffectTogetherAtTheCommit)
{
    const auto camera = back();
    const auto video = CaptureVideoDataOutput::create();
    // Between begin and commit, changes are held back: the session shows no input, the output has
    // no connection, and the preset stays High.
    session->beginConfiguration();
    session->addInput(inputOn(camera));
    session->addOutput(video);
    session->setSessionPreset(CaptureSessionPreset::Preset1280x720);
    EXPECT_TRUE(session->inputs().empty());
    EXPECT_TRUE(video->connections().empty());
    EXPECT_EQ(session->sessionPreset(), CaptureSessionPreset::High);
    // The commit applies the input, the output and the preset together. The preset also sets the
    // camera's active format to 1280 wide.
    session->commitConfiguration();

    EXPECT_EQ(session->inputs().size(), 1u);
    ASSERT_EQ(video->connections().size(), 1u);
    EXPECT_EQ(session->sessionPreset(), CaptureSessionPreset::Preset1280x720);
    EXPECT_EQ(camera->activeFormat().width, 1280);

    const auto connection = video->connections().front();
    // Removing and re-adding the same output within one configuration keeps its connection, so the
    // same connection object comes back.
    session->beginConfiguration();
    session->removeOutput(video);
    session->addOutput(video);
    session->commitConfiguration();
    EXPECT_EQ(video->connections().front(), connection) << "a connection that stays keeps its settings";

    // Outside a configuration, removal takes effect at once and drops the output's connection.
    session->removeOutput(video);
    EXPECT_TRUE(video->connections().empty());
    // The camera already has an input in the session, so a second input on the same device is
    // refused.
    EXPECT_FALSE(session->canAddInput(inputOn(camera))) << "one input per device";
}

TEST_F(CaptureSessionTest, PresetsAreAcceptedWhenEveryCameraHasAFormatForThem)
{
    // Each case pairs a camera and a preset with whether a session holding that camera and the
    // microphone accepts the preset, and the format width the camera then uses. The front camera
    // refuses 1920x1080 but takes Photo with a 1280-wide format.
    const struct {
        CaptureDevicePosition camera;
        CaptureSessionPreset preset;
        bool accepted;
        int width;
    } cases[] = {
        {CaptureDevicePosition::Back, CaptureSessionPreset::Photo, true, 1920},
        {CaptureDevicePosition::Back, CaptureSessionPreset::Low, true, 640},
        {CaptureDevicePosition::Back, CaptureSessionPreset::Preset1280x720, true, 1280},
        {CaptureDevicePosition::Back, CaptureSessionPreset::Preset1920x1080, true, 1920},
        {CaptureDevicePosition::Front, CaptureSessionPreset::Preset1920x1080, false, 0},
        {CaptureDevicePosition::Front, CaptureSessionPreset::Photo, true, 1280},
    };
    for (const auto& c : cases) {
        const auto camera = CaptureDeviceDiscovery::camera(c.camera);
        // A fresh session per case keeps one case's inputs out of the next.
        const auto tested = CaptureSession::create();
        tested->addInput(inputOn(camera));
        tested->addInput(inputOn(microphone()));
        EXPECT_EQ(tested->canSetSessionPreset(c.preset), c.accepted) << int(c.preset);
        // A refused preset is not applied, so the session keeps its previous preset.
        tested->setSessionPreset(c.preset);
        EXPECT_EQ(tested->sessionPreset() == c.preset, c.accepted) << int(c.preset);
        if (c.accepted) {
            EXPECT_EQ(camera->activeFormat().width, c.width) << int(c.preset);
        }
    }
    // The fixture's session has no inputs, so no camera can rule out the preset.
    EXPECT_TRUE(session->canSetSessionPreset(CaptureSessionPreset::Preset1920x1080)) << "no camera, no objection";
}

// Waits for the still's completion; `meanwhile` runs once the request is made.
base::Result<std::shared_ptr<const SampleBuffer>> capture(CaptureStillImageOutput& still,
                                                          const std::shared_ptr<CaptureConnection>& connection,
                                                          const std::function<void()>& meanwhile = {})
{
    // The completion may run on another thread. The optional holds its result until the semaphore
    // tells this thread it is set, and the result is then moved out.
    std::optional<base::Result<std::shared_ptr<const SampleBuffer>>> result;
    dispatch::Semaphore done;
    still.captureStillImageAsynchronously(connection, [&](auto taken) {
        result = std::move(taken);
        done.signal();
    });
    // `meanwhile` runs after the request, so it can advance the clock to release the frame the
    // still waits for. Requests that fail at once complete without it.
    if (meanwhile)
        meanwhile();
    done.wait();
    return std::move(*result);
}

// The sensor's picture back from an upright still: the inverse of each turn.
std::vector<std::uint8_t> sensorPixels(const graphics::Image& upright, CaptureVideoOrientation orientation)
{
    const auto& bitmap = *upright.bitmap();
    // Portrait orientations swap the sides. A 1080x1920 portrait still therefore maps back to a
    // 1920x1080 sensor image, with w taken from the upright height.
    const bool turned = orientation == CaptureVideoOrientation::Portrait
                        || orientation == CaptureVideoOrientation::PortraitUpsideDown;
    const int w = turned ? bitmap.height() : bitmap.width();
    const int h = turned ? bitmap.width() : bitmap.height();
    std::vector<std::uint8_t> bgra(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For each sensor pixel (x, y), finds the upright pixel it became. LandscapeRight is
            // the unturned case. LandscapeLeft is a half turn, so sensor (0, 0) reads upright
            // (w-1, h-1). For Portrait with w=1920 and h=1080, sensor (0, 0) reads upright (1079,
            // 0).
            int ux = x, uy = y;
            switch (orientation) {
            case CaptureVideoOrientation::Portrait: ux = h - 1 - y; uy = x; break;
            case CaptureVideoOrientation::PortraitUpsideDown: ux = y; uy = w - 1 - x; break;
            case CaptureVideoOrientation::LandscapeLeft: ux = w - 1 - x; uy = h - 1 - y; break;
            case CaptureVideoOrientation::LandscapeRight: break;
            }
            const auto* rgba = bitmap.pixel(ux, uy);
            auto* out = &bgra[(std::size_t(y) * w + x) * 4];
            // Reorders each RGBA pixel into BGRA, the layout handed to readFrameNumber.
            out[0] = rgba[2], out[1] = rgba[1], out[2] = rgba[0], out[3] = rgba[3];
        }
    return bgra;
}

TEST_F(CaptureSessionTest, AStillIsTheNextFrameTurnedUprightAsJPEGWithItsImageProperties)
{
    const auto still = CaptureStillImageOutput::create();
    std::vector<bool> capturing;
    dispatch::Semaphore idle;
    // The observer records each change of the capturing flag. A false marks the end of a capture,
    // and `idle` lets the loop wait for it before the next case.
    still->setCapturingStillImageObserver([&](bool value) {
        capturing.push_back(value);
        if (!value)
            idle.signal();
    });
    session->addInput(inputOn(back()));
    session->addOutput(still);
    session->startRunning();
    // Waits until the camera stream is waiting on the clock, so the one-frame advance in
    // `meanwhile` releases a frame.
    clock->waitForWaiters(1);
    const auto connection = still->connectionWithMediaType(MediaType::Video);
    ASSERT_TRUE(connection && connection->isVideoOrientationSupported());

    // Portrait cases expect the still turned to 1080x1920, while landscape cases keep the sensor's
    // 1920x1080.
    const struct {
        CaptureVideoOrientation orientation;
        int width;
        int height;
    } cases[] = {
        {CaptureVideoOrientation::Portrait, 1080, 1920},
        {CaptureVideoOrientation::PortraitUpsideDown, 1080, 1920},
        {CaptureVideoOrientation::LandscapeRight, 1920, 1080},
        {CaptureVideoOrientation::LandscapeLeft, 1920, 1080},
    };
    for (const auto& c : cases) {
        connection->setVideoOrientation(c.orientation);
        // The flag must already be set right after the request; advancing one frame period then
        // releases the frame the still is taken from.
        const auto result = capture(*still, connection, [&] {
            EXPECT_TRUE(still->isCapturingStillImage());
            clock->advance(1.0 / 30);
        });
        ASSERT_TRUE(result.ok()) << int(c.orientation);
        // Waits for the observer's false, so the next case starts with no capture in progress.
        idle.wait();
        const auto& buffer = *result;
        // The EXIF dimensions must match the turned picture, and the exposure time must be
        // positive.
        const auto exif = buffer->attachments().at(kImagePropertyExifDictionary);
        EXPECT_EQ(exif.find(kExifPixelXDimension)->toInteger(), c.width);
        EXPECT_EQ(exif.find(kExifPixelYDimension)->toInteger(), c.height);
        EXPECT_GT(exif.find(kExifExposureTime)->toDouble(), 0.0);

        // A GPS dictionary added to a copy of the attachments must survive into the JPEG's
        // metadata.
        base::Value::Dictionary gps{{"Latitude", 48.5}, {"LatitudeRef", "N"}};
        auto attachments = buffer->attachments();
        attachments[kImagePropertyGPSDictionary] = gps;
        const auto jpeg = CaptureStillImageOutput::jpegStillImageDataRepresentation(*buffer->withAttachments(attachments));
        ASSERT_TRUE(jpeg.ok());
        const auto metadata = graphics::readImageMetadata(*jpeg);
        ASSERT_TRUE(metadata.ok());
        // EXIF orientation 1 means the pixels are stored upright, so the turn is applied to the
        // pixels rather than recorded as a tag.
        EXPECT_EQ(metadata->orientation, 1);
        ASSERT_TRUE(metadata->gps);
        EXPECT_DOUBLE_EQ(metadata->gps->at("Latitude").toDouble(), 48.5);

        const auto decoded = graphics::decodeImage(*jpeg);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ((*decoded)->pixelWidth(), c.width);
        EXPECT_EQ((*decoded)->pixelHeight(), c.height);
        // Undoing the turn gives back the 1920x1080 sensor image, with a row stride of 1920*4
        // bytes, where the pattern's frame number should read back.
        const auto sensor = sensorPixels(**decoded, c.orientation);
        EXPECT_TRUE(SyntheticPattern::readFrameNumber(sensor.data(), 1920, 1080, 1920 * 4))
            << "the frame's number strip reads back on the sensor's top edge, orientation " << int(c.orientation);
    }
    EXPECT_FALSE(still->isCapturingStillImage());
    // Four captures give four true/false pairs, in order.
    EXPECT_EQ(capturing, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

// Seconds since the epoch of an EXIF local time with its offset.
std::optional<std::time_t> exifSeconds(const graphics::ExifDateTime& moment)
{
    std::tm local{};
    int offsetHours = 0;
    int offsetMinutes = 0;
    // Both the date-time and an offset such as "+02:00" must parse; otherwise the result is
    // nullopt.
    if (!strptime(moment.dateTime.c_str(), "%Y:%m:%d %H:%M:%S", &local)
        || std::sscanf(moment.utcOffset.c_str(), "%3d:%2d", &offsetHours, &offsetMinutes) != 2)
        return std::nullopt;
    // The minutes take their sign from the string's first character, because "-00:30" parses the
    // hours as 0 and would otherwise lose the sign: it gives -1800 s. "+02:00" gives 7200 s.
    const int offset = (offsetHours * 60 + (moment.utcOffset[0] == '-' ? -offsetMinutes : offsetMinutes)) * 60;
    // timegm reads the fields as UTC, so subtracting the offset gives seconds since the epoch.
    return timegm(&local) - offset;
}

TEST_F(CaptureSessionTest, AStillCarriesTheMomentItWasTakenAsACameraWritesIt)
{
    const auto still = CaptureStillImageOutput::create();
    session->addInput(inputOn(back()));
    session->addOutput(still);
    session->startRunning();
    clock->waitForWaiters(1);
    const auto connection = still->connectionWithMediaType(MediaType::Video);
    // Wall-clock readings taken around the capture bound the moment the camera writes, both in
    // whole seconds.
    const std::time_t before = std::time(nullptr);
    const auto result = capture(*still, connection, [&] { clock->advance(1.0 / 30); });
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(result.ok());
    const auto jpeg = CaptureStillImageOutput::jpegStillImageDataRepresentation(**result);
    ASSERT_TRUE(jpeg.ok());
    const auto metadata = graphics::readImageMetadata(*jpeg);
    ASSERT_TRUE(metadata.ok() && metadata->dateTimeOriginal);
    // The digitized and original moments are expected to be equal.
    EXPECT_EQ(metadata->dateTimeDigitized, metadata->dateTimeOriginal);
    const auto taken = exifSeconds(*metadata->dateTimeOriginal);
    ASSERT_TRUE(taken) << metadata->dateTimeOriginal->dateTime << " " << metadata->dateTimeOriginal->utcOffset;
    EXPECT_GE(*taken, before);
    EXPECT_LE(*taken, after);
    // The subsecond is expected as exactly three characters.
    EXPECT_EQ(metadata->dateTimeOriginal->subsecond.size(), 3u);
    // The buffer's EXIF attachment must carry the same strings that the JPEG metadata reports.
    const auto exif = (*result)->attachments().at(kImagePropertyExifDictionary);
    EXPECT_EQ(exif.find(kExifDateTimeOriginal)->toString(), metadata->dateTimeOriginal->dateTime);
    EXPECT_EQ(exif.find(kExifSubsecTimeOriginal)->toString(), metadata->dateTimeOriginal->subsecond);
    EXPECT_EQ(exif.find(kExifOffsetTimeOriginal)->toString(), metadata->dateTimeOriginal->utcOffset);
}

TEST_F(CaptureSessionTest, APhotoStartedFromThePreviousPhotosCompletionIsANewCapture)
{
    const auto still = CaptureStillImageOutput::create();
    std::mutex mutex;
    std::vector<bool> capturing;
    // The observer may be called from a capture thread, so appends are locked, and the final read
    // takes the same lock.
    still->setCapturingStillImageObserver([&](bool value) {
        std::lock_guard lock(mutex);
        capturing.push_back(value);
    });
    session->addInput(inputOn(back()));
    session->addOutput(still);
    session->startRunning();
    clock->waitForWaiters(1);
    const auto connection = still->connectionWithMediaType(MediaType::Video);
    dispatch::Semaphore secondDone;
    // A first capture completes normally, adding one true/false pair.
    ASSERT_TRUE(capture(*still, connection, [&] { clock->advance(1.0 / 30); }).ok());
    // The second capture's completion requests a third and advances one frame itself, so the third
    // has a frame to take. Each of the three must raise its own true/false pair, six values in
    // all.
    still->captureStillImageAsynchronously(connection, [&](auto) {
        still->captureStillImageAsynchronously(connection, [&](auto) { secondDone.signal(); });
        clock->advance(1.0 / 30);
    });
    // Releases the frame for the second capture.
    clock->advance(1.0 / 30);
    secondDone.wait();
    std::lock_guard lock(mutex);
    EXPECT_EQ(capturing, (std::vector<bool>{true, false, true, false, true, false}))
        << "each photo starts as a capture of its own";
}

TEST_F(CaptureSessionTest, TheScaleAndCropFactorStaysWithinTheConnectionsMaximumAndZooms)
{
    const auto still = CaptureStillImageOutput::create();
    session->addInput(inputOn(back()));
    session->addOutput(still);
    const auto connection = still->connectionWithMediaType(MediaType::Video);
    ASSERT_TRUE(connection);
    // This connection's maximum factor is 16, and a set factor is clamped into range: 0.2 becomes
    // 1, 3 stays 3, and 40 becomes 16.
    EXPECT_DOUBLE_EQ(connection->videoMaxScaleAndCropFactor(), 16.0);
    for (const auto& [asked, kept] : std::vector<std::pair<double, double>>{{0.2, 1.0}, {3.0, 3.0}, {40.0, 16.0}}) {
        connection->setVideoScaleAndCropFactor(asked);
        EXPECT_DOUBLE_EQ(connection->videoScaleAndCropFactor(), kept) << asked;
    }

    session->startRunning();
    clock->waitForWaiters(1);
    // The loop leaves the factor at 16. LandscapeRight is the unturned case, so sensorPixels reads
    // the still as it is.
    connection->setVideoOrientation(CaptureVideoOrientation::LandscapeRight);
    const auto zoomed = capture(*still, connection, [&] { clock->advance(1.0 / 30); });
    ASSERT_TRUE(zoomed.ok());
    const auto decoded = graphics::decodeImage((*zoomed)->encodedData());
    ASSERT_TRUE(decoded.ok());
    // The zoomed still keeps the full 1920 width.
    EXPECT_EQ((*decoded)->pixelWidth(), 1920) << "zooming keeps the picture's size";
    const auto sensor = sensorPixels(**decoded, CaptureVideoOrientation::LandscapeRight);
    // At 16x the number strip on the sensor's top edge is expected to fall outside what is kept.
    EXPECT_FALSE(SyntheticPattern::readFrameNumber(sensor.data(), 1920, 1080, 1920 * 4))
        << "the number strip at the edge is cropped away";
}

TEST_F(CaptureSessionTest, AStillWithoutARunningConnectionFailsAtOnce)
{
    const auto still = CaptureStillImageOutput::create();
    const auto other = CaptureStillImageOutput::create();
    session->addInput(inputOn(back()));
    session->addOutput(still);
    session->addOutput(other);
    session->startRunning();
    // No `meanwhile` is given, so these failures must arrive without any clock advance.
    EXPECT_FALSE(capture(*still, nullptr).ok());
    // A connection belonging to another output is refused.
    EXPECT_FALSE(capture(*still, other->connectionWithMediaType(MediaType::Video)).ok()) << "another output's";
    session->stopRunning();
    // Once the session stops, even the output's own connection fails.
    EXPECT_FALSE(capture(*still, still->connectionWithMediaType(MediaType::Video)).ok()) << "a stopped session's";
}

TEST_F(CaptureSessionTest, TheSessionPostsItsNotificationsAndARefusedInputIsAnError)
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::vector<std::string> posted;
    std::mutex postedMutex;
    std::vector<foundation::ObserverToken> tokens;
    for (const char* name : {kCaptureSessionDidStartRunningNotification, kCaptureSessionDidStopRunningNotification,
                             kCaptureSessionWasInterruptedNotification, kCaptureSessionInterruptionEndedNotification,
                             kCaptureSessionRuntimeErrorNotification})
        tokens.push_back(center.addObserver(name, [&](const foundation::Notification& notification) {
            std::lock_guard lock(postedMutex);
            // The default center is shared, so only notifications whose object is this fixture's
            // session are kept.
            if (notification.object.as<CaptureSession>() == session)
                posted.push_back(notification.name);
        }));

    const auto camera = back();
    const auto video = CaptureVideoDataOutput::create();
    video->setSampleBufferDelegate(recorder, queue);
    session->addInput(inputOn(camera));
    session->addOutput(video);
    session->startRunning();
    // Only the camera stream runs here.
    step(0.1, 1);
    // Entering the background must interrupt the session without stopping it: a whole second
    // passes with no delivery, yet isRunning stays true.
    center.post(device::kApplicationDidEnterBackgroundNotification);
    const auto beforeBackground = recorder->received.size();
    clock->advance(1.0);
    dispatch::sync(queue, [] {});
    EXPECT_EQ(recorder->received.size(), beforeBackground) << "no frames in the background";
    EXPECT_TRUE(session->isRunning());
    // Returning to the foreground ends the interruption, and frames flow again.
    center.post(device::kApplicationWillEnterForegroundNotification);
    step(0.1, 1);
    EXPECT_GT(recorder->received.size(), beforeBackground);
    session->stopRunning();

    // The camera now refuses inputs, so creating one fails with Refused. Restarting the session is
    // expected to post a runtime error before the start notification.
    camera->setFaults({.refuseLock = false, .refuseInput = true});
    const auto refused = CaptureDeviceInput::create(camera);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, base::ErrorCode::Refused);
    session->startRunning();
    // Removes the observers before the locals their callbacks capture go out of scope.
    for (const auto token : tokens)
        center.removeObserver(token);
    EXPECT_EQ(posted, (std::vector<std::string>{
                          kCaptureSessionDidStartRunningNotification, kCaptureSessionWasInterruptedNotification,
                          kCaptureSessionInterruptionEndedNotification, kCaptureSessionDidStopRunningNotification,
                          kCaptureSessionRuntimeErrorNotification, kCaptureSessionDidStartRunningNotification}))
        << "a stream that cannot open is a runtime error";
}

}  // namespace
