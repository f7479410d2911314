#include <cmath>
#include <filesystem>
#include <numbers>
#include <numeric>

#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "base/Log.h"
#include "common/Common.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/NotificationCenter.h"
#include "graphics/ImageCodec.h"
#include "graphics/Metadata.h"
#include "camera/ImageRotation.h"
#include "media/CaptureDeviceDiscovery.h"
#include "media/DeviceSource.h"
#include "media/ImagePropertyKeys.h"
#include "media/AssetExportSession.h"
#include "media/CompositionTrackReader.h"
#include "media/MovieAsset.h"
#include "media/MovieFrameReader.h"
#include "media/MoviePackets.h"
#include "media/MovieSound.h"
#include "media/SyntheticAudioSource.h"
#include "media/SyntheticScene.h"
#include "support/TemporaryDirectory.h"
#include "ui/CaptureVideoPreviewLayer.h"

namespace {

using namespace cameratest;
using media::CaptureSessionPreset;

// The engine on the synthetic pair with a stepped clock, on the default tall retina screen.
class CWCameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device::setCurrent(device::DeviceProfile{});
        useDevices({});
        manager->setDelegate(delegate);
    }
    void TearDown() override
    {
        // The engine hears every session's notifications, so none may outlive its test. A photo
        // still being handed over holds the session until its block on the output's queue ends.
        const std::weak_ptr<media::CaptureSession> session = manager->captureSession();
        manager.reset();
        EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return session.expired(); }))
            << "the engine's session outlives it";
        media::CaptureDeviceDiscovery::useSyntheticDevices({});
        device::setCurrent(device::DeviceProfile{});
    }

    void useDevices(media::SyntheticDeviceOptions options)
    {
        options.clock = clock;
        media::CaptureDeviceDiscovery::useSyntheticDevices(options);
    }
    void setUp(std::optional<CaptureSessionPreset> preset = CaptureSessionPreset::Photo)
    {
        std::optional<base::Error> error;
        ASSERT_TRUE(manager->setupSessionWithPreset(preset, &error));
        EXPECT_FALSE(error) << error->message;
    }
    // Set up in photo mode, running with the camera only.
    void runPhotoSession()
    {
        setUp();
        manager->configureSession();
        manager->startRunning();
        clock->waitForWaiters(1);
        dispatch::sync(manager->captureQueue(), [] {});
    }
    // One camera frame at a time, each handled and written before the next, as
    // the stepped clock runs faster than a writer could keep up with.
    void stepFrames(int frames, int streams = 1)
    {
        for (int i = 0; i < frames; ++i)
            step(1.0 / 30, streams);
    }
    void step(double seconds, int streams)
    {
        clock->advance(seconds);
        clock->waitForWaiters(streams);
        handleAndWrite();
    }
    // Once the session stops nothing more comes, and every paused scene's file is finished.
    void finishWriting()
    {
        manager->stopRunning();
        handleAndWrite();
    }
    // Until what the engine was handed so far is handled and written.
    void handleAndWrite()
    {
        dispatch::sync(manager->captureQueue(), [] {});
        dispatch::sync(manager->writerQueue(), [] {});
    }
    // The numbers the synthetic camera spelled into the pictures of a movie, in order.
    static std::vector<std::int64_t> frameNumbers(const std::string& path)
    {
        std::vector<std::int64_t> numbers;
        auto reader = media::MovieFrameReader::open(path);
        EXPECT_TRUE(reader.ok()) << path;
        while (reader.ok())
            if (const auto frame = (*reader)->nextFrame())
                numbers.push_back(mediatest::frameNumber(*frame).value_or(-1));
            else
                break;
        return numbers;
    }
    static std::vector<std::int64_t> relativeNumbers(const std::vector<std::shared_ptr<graphics::Image>>& images)
    {
        std::vector<std::int64_t> numbers;
        for (const auto& image : images) {
            const auto number = image ? frameNumber(*image) : std::nullopt;
            numbers.push_back(number && !numbers.empty() ? *number - *frameNumber(*images.front()) : number ? 0 : -1);
        }
        return numbers;
    }

    std::shared_ptr<media::SteppedClock> clock = std::make_shared<media::SteppedClock>();
    std::shared_ptr<CWCameraManager> manager = CWCameraManager::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(CWCameraManagerTest, SetUpTakesTheGivenPresetOrTheLowOneThen1280x720OnATallScreen)
{
    const struct {
        std::optional<CaptureSessionPreset> given;
        std::optional<device::Screen> screen;
        CaptureSessionPreset expected;
    } cases[] = {
        {CaptureSessionPreset::Photo, device::DeviceProfile::presetScreen("iphone4"), CaptureSessionPreset::Photo},
        {std::nullopt, device::DeviceProfile::presetScreen("iphone5"), CaptureSessionPreset::Preset1280x720},
        {std::nullopt, device::DeviceProfile::presetScreen("iphone4"), CaptureSessionPreset::Low},
    };
    for (const auto& c : cases) {
        device::DeviceProfile profile;
        profile.screen = c.screen;
        device::setCurrent(profile);
        const auto engine = CWCameraManager::create();
        std::optional<base::Error> error;
        EXPECT_TRUE(engine->setupSessionWithPreset(c.given, &error));
        EXPECT_EQ(engine->captureSession()->sessionPreset(), c.expected);
        EXPECT_EQ(engine->captureSession()->inputs().size(), 2u) << "the audio input stays until video mode";
        EXPECT_EQ(engine->flashMode(), 0);
    }
}

TEST_F(CWCameraManagerTest, AnInputThatCannotBeMadeIsReportedAndTheSetUpGoesOn)
{
    media::SyntheticDeviceOptions refusing;
    refusing.backCameraFaults.refuseInput = true;
    useDevices(refusing);
    std::optional<base::Error> error;
    EXPECT_TRUE(manager->setupSessionWithPreset(CaptureSessionPreset::Photo, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, base::ErrorCode::Refused);
    EXPECT_FALSE(manager->videoInput());
    EXPECT_EQ(manager->captureSession()->inputs().size(), 1u) << "the microphone";

    manager->captureImageForDeviceOrientation(1);
    ASSERT_EQ(delegate->errors.size(), 1u) << "a still without a video connection reports failure";
}

TEST_F(CWCameraManagerTest, ConfiguringBeforeSetUpOnlyLogs)
{
    base::LogCapture log;
    manager->startVideoMode();
    EXPECT_TRUE(log.contains("error, no session running to setup"));
    EXPECT_FALSE(manager->captureSession());
}

TEST_F(CWCameraManagerTest, VideoModeTakesTheMicrophoneAnd1280x720AndPhotoModeGivesThemBack)
{
    setUp();
    const auto& session = *manager->captureSession();
    manager->startVideoMode();
    EXPECT_EQ(session.sessionPreset(), CaptureSessionPreset::Preset1280x720);
    EXPECT_EQ(session.inputs().size(), 2u);
    EXPECT_TRUE(manager->audioOutput()->connectionWithMediaType(media::MediaType::Audio));
    EXPECT_FALSE(manager->videoOutput()->alwaysDiscardsLateVideoFrames()) << "recorded scenes keep every frame";
    EXPECT_TRUE(manager->currentDevice()->isSmoothAutoFocusEnabled());

    manager->stopVideoMode();
    EXPECT_EQ(session.sessionPreset(), CaptureSessionPreset::Photo);
    EXPECT_EQ(session.inputs().size(), 1u);
    EXPECT_FALSE(manager->audioOutput()->connectionWithMediaType(media::MediaType::Audio));
    EXPECT_TRUE(manager->stillImageOutput()->connectionWithMediaType(media::MediaType::Video));
    EXPECT_FALSE(manager->videoOutput()->alwaysDiscardsLateVideoFrames()) << "photo mode leaves it off";
    EXPECT_TRUE(manager->currentDevice()->automaticallyEnablesLowLightBoostWhenAvailable());
}

TEST_F(CWCameraManagerTest, AutoExposureAndWhiteBalanceAskForContinuousAndTheSameModeLocksNothing)
{
    setUp();
    const auto camera = manager->videoInput()->device();
    const struct {
        const char* what;
        std::function<void(int)> set;
        std::function<int()> get;
        int asked;
        int expected;
    } cases[] = {
        {"exposure", [&](int m) { manager->setExposureMode(m); }, [&] { return manager->exposureMode(); }, 0, 0},
        {"exposure", [&](int m) { manager->setExposureMode(m); }, [&] { return manager->exposureMode(); }, 1, 2},
        {"white balance", [&](int m) { manager->setWhiteBalanceMode(m); }, [&] { return manager->whiteBalanceMode(); },
         0, 0},
        {"white balance", [&](int m) { manager->setWhiteBalanceMode(m); }, [&] { return manager->whiteBalanceMode(); },
         1, 2},
        {"flash", [&](int m) { manager->setFlashMode(m); }, [&] { return manager->flashMode(); }, 1, 1},
    };
    for (const auto& c : cases) {
        c.set(c.asked);
        EXPECT_EQ(c.get(), c.expected) << c.what << " " << c.asked;

        camera->setFaults({.refuseLock = true, .refuseInput = false});
        c.set(c.asked);
        EXPECT_TRUE(delegate->errors.empty()) << c.what << ": the mode it has is not set again";
        c.set(c.expected == 0 ? 2 : 0);
        EXPECT_EQ(delegate->errors.size(), 1u) << c.what << ": a refused lock is reported";
        EXPECT_EQ(c.get(), c.expected) << c.what << ": and changes nothing";
        delegate->errors.clear();
        camera->setFaults({});
    }
}

TEST_F(CWCameraManagerTest, BurstSamplesEveryFifthFrameOnATallRetinaScreenAndEveryTenthElsewhere)
{
    const struct {
        const char* screen;
        std::vector<std::int64_t> sampled;
    } cases[] = {{"iphone6", {0, 5, 10}}, {"iphone4", {0, 10}}};
    for (const auto& c : cases) {
        device::DeviceProfile profile;
        profile.screen = device::DeviceProfile::presetScreen(c.screen);
        device::setCurrent(profile);
        manager = CWCameraManager::create();
        manager->setDelegate(delegate);
        delegate->burstImages.clear();
        // Straight after set-up the microphone still runs: its buffers must not count.
        setUp();
        manager->startRunning();
        clock->waitForWaiters(2);
        dispatch::sync(manager->captureQueue(), [] {});

        manager->startBurstModeForDeviceOrientation(1);
        stepFrames(12, 2);
        EXPECT_EQ(relativeNumbers(delegate->burstImages), c.sampled) << c.screen;
        ASSERT_FALSE(delegate->burstImages.empty());
        EXPECT_EQ(manager->currentBurstFrame().image, delegate->burstImages.back());

        manager->stopBurstMode();
        stepFrames(3, 2);
        delegate->burstImages.clear();
        manager->startBurstModeForDeviceOrientation(1);
        stepFrames(1, 2);
        EXPECT_EQ(delegate->burstImages.size(), 1u) << c.screen << ": the first frame after a restart is sampled";
        manager->stopRunning();
    }
}

TEST_F(CWCameraManagerTest, EveryTwentiethBufferIsOfferedForTheBlurredCover)
{
    runPhotoSession();
    stepFrames(40);
    EXPECT_EQ(relativeNumbers(delegate->blurImages), (std::vector<std::int64_t>{0, 20, 40}));
}

TEST_F(CWCameraManagerTest, StillsAreTakenInTheDeviceOrientationWithTheDelegatesGPS)
{
    delegate->geoTag = true;
    delegate->gps = base::Value::Dictionary{{"Latitude", 52.25}, {"LatitudeRef", "N"}};
    runPhotoSession();
    const struct {
        int deviceOrientation;
        media::CaptureVideoOrientation captured;
    } cases[] = {
        {1, media::CaptureVideoOrientation::Portrait},       {2, media::CaptureVideoOrientation::PortraitUpsideDown},
        {3, media::CaptureVideoOrientation::LandscapeRight}, {4, media::CaptureVideoOrientation::LandscapeLeft},
        {5, media::CaptureVideoOrientation::Portrait},       {6, media::CaptureVideoOrientation::Portrait},
    };
    const auto connection = manager->stillImageOutput()->connectionWithMediaType(media::MediaType::Video);
    for (const auto& c : cases) {
        delegate->photos.clear();
        manager->captureImageForDeviceOrientation(c.deviceOrientation);
        EXPECT_EQ(connection->videoOrientation(), c.captured) << c.deviceOrientation;
        clock->advance(1.0 / 30);
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] {
            std::lock_guard lock(delegate->mutex);
            return !delegate->photos.empty();
        }));
        const auto decoded = graphics::decodeImage(delegate->photos.front());
        ASSERT_TRUE(decoded.ok());
        const bool portrait = c.captured == media::CaptureVideoOrientation::Portrait
                              || c.captured == media::CaptureVideoOrientation::PortraitUpsideDown;
        EXPECT_EQ((*decoded)->pixelHeight() > (*decoded)->pixelWidth(), portrait) << c.deviceOrientation;
        const auto metadata = graphics::readImageMetadata(delegate->photos.front());
        ASSERT_TRUE(metadata.ok() && metadata->gps);
        EXPECT_DOUBLE_EQ(metadata->gps->at("Latitude").toDouble(), 52.25);
        EXPECT_TRUE(delegate->photoMetadata.front().count(media::kImagePropertyGPSDictionary));
    }
    EXPECT_EQ(delegate->captureStarts, 6);
    EXPECT_TRUE(delegate->errors.empty());

    delegate->geoTag.reset();
    delegate->photos.clear();
    manager->captureImageForDeviceOrientation(1);
    clock->advance(1.0 / 30);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] {
        std::lock_guard lock(delegate->mutex);
        return !delegate->photos.empty();
    }));
    EXPECT_FALSE(graphics::readImageMetadata(delegate->photos.front())->gps)
        << "a delegate that does not answer geoTagEnabled gets no GPS data";
}

TEST_F(CWCameraManagerTest, TheToggleSwitchesCamerasAndAnswersNoWithOneCamera)
{
    setUp();
    EXPECT_TRUE(manager->hasMultipleCameras());
    EXPECT_TRUE(manager->cameraToggle());
    EXPECT_TRUE(manager->isRecordingFromFrontFacingCamera());
    EXPECT_FALSE(manager->hasFlash());
    EXPECT_EQ(manager->currentDevice(), manager->backCamera()) << "the set-up camera stays current";
    EXPECT_EQ(manager->videoOutput()->connectionWithMediaType(media::MediaType::Video)->input(), manager->videoInput());

    manager->backCamera()->setFaults({.refuseLock = false, .refuseInput = true});
    EXPECT_FALSE(manager->cameraToggle());
    EXPECT_EQ(delegate->errors.size(), 1u) << "someOtherError";
    EXPECT_TRUE(manager->isRecordingFromFrontFacingCamera());

    media::SyntheticDeviceOptions oneCamera;
    oneCamera.frontCamera = false;
    useDevices(oneCamera);
    const auto single = CWCameraManager::create();
    std::optional<base::Error> error;
    single->setupSessionWithPreset(CaptureSessionPreset::Photo, &error);
    EXPECT_FALSE(single->hasMultipleCameras());
    EXPECT_FALSE(single->cameraToggle());
    EXPECT_FALSE(single->isRecordingFromFrontFacingCamera());
}

TEST_F(CWCameraManagerTest, FocusAndExposurePointsGoToACameraThatSupportsThem)
{
    setUp();
    const auto back = manager->backCamera();
    manager->setFocusMode(0);
    manager->focusAtPoint({0.2, 0.3});
    manager->exposureAtPoint({0.6, 0.7});
    EXPECT_EQ(back->focusPointOfInterest(), (base::Point{0.2, 0.3}));
    EXPECT_EQ(manager->focusMode(), 2) << "focus continues from the point";
    EXPECT_EQ(back->exposurePointOfInterest(), (base::Point{0.6, 0.7}));

    back->setFaults({.refuseLock = true, .refuseInput = false});
    manager->focusAtPoint({0.9, 0.9});
    EXPECT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(back->focusPointOfInterest(), (base::Point{0.2, 0.3}));
    back->setFaults({});

    ASSERT_TRUE(manager->cameraToggle());
    const auto front = manager->frontCamera();
    manager->focusAtPoint({0.1, 0.1});
    EXPECT_EQ(front->focusPointOfInterest(), (base::Point{0.5, 0.5})) << "the front camera has no focus point";
}

TEST_F(CWCameraManagerTest, PreviewPointsBecomePointsOfInterestForEachGravity)
{
    setUp();  // the back camera at 1920 x 1080
    using G = media::VideoGravity;
    const struct {
        G gravity;
        base::Size frame;
        base::Point point;
        base::Point expected;
    } cases[] = {
        {G::Resize, {400, 600}, {100, 150}, {0.25, 0.75}},
        {G::ResizeAspect, {400, 600}, {100, 150}, {0.25, 1 - 68.75 / 337.5}},
        {G::ResizeAspect, {400, 600}, {10, 300}, {0.5, 0.5}},  // on the bar
        {G::ResizeAspect, {300, 800}, {75, 300}, {0.3125, 0.75}},
        {G::ResizeAspect, {300, 800}, {150, 50}, {0.5, 0.5}},  // on the bar
        {G::ResizeAspectFill, {400, 600}, {100, 150}, {(150 + (1920.0 * 400 / 1080 - 600) / 2) / (1920.0 * 400 / 1080), 0.75}},
        {G::ResizeAspectFill, {300, 800}, {75, 300}, {0.375, 1 - 150.0 / 450}},
    };
    for (const auto& c : cases) {
        const auto point = manager->convertToPointOfInterestFrom({{0, 0}, c.frame}, c.point, c.gravity);
        EXPECT_NEAR(point.x, c.expected.x, 1e-9) << int(c.gravity) << " " << c.point.x << "," << c.point.y;
        EXPECT_NEAR(point.y, c.expected.y, 1e-9) << int(c.gravity) << " " << c.point.x << "," << c.point.y;
    }
}

TEST_F(CWCameraManagerTest, SessionNotificationsAreLoggedAndPassedOn)
{
    struct SessionDelegate : CWCameraManagerDelegate {
        void captureSessionDidStartRunning() override { heard.push_back("start"); }
        void captureSessionDidStopRunning() override { heard.push_back("stop"); }
        void captureSessionWasInterrupted() override { heard.push_back("interrupted"); }
        void captureSessionInterruptionEnded() override { heard.push_back("ended"); }
        std::vector<std::string> heard;
    };
    const auto listener = std::make_shared<SessionDelegate>();
    manager->setDelegate(listener);
    runPhotoSession();
    auto& center = foundation::NotificationCenter::defaultCenter();
    base::LogCapture log;
    center.post(device::kApplicationDidEnterBackgroundNotification);
    center.post(device::kApplicationWillEnterForegroundNotification);
    manager->stopRunning();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"start", "interrupted", "ended", "stop"}));
    for (const char* line : {"Capture Session Interrupted", "Capture Session Interruption Ended", "Capture Session Did STOP"})
        EXPECT_TRUE(log.contains(line)) << line;
}

// A camera whose frames stand upright as they come, like a V4L2 webcam's and read
// through the same FFmpeg device input: blue, with a red band along the top and
// a green corner at its left end.
std::shared_ptr<media::CaptureDevice> webcamLikeDevice(
    media::MediaType type, media::CaptureDevicePosition position = media::CaptureDevicePosition::Back)
{
    media::CaptureDeviceDescription description;
    description.uniqueID = type == media::MediaType::Video ? "test-webcam" : "test-microphone";
    description.mediaType = type;
    description.position = type == media::MediaType::Video ? position : media::CaptureDevicePosition::Unspecified;
    description.focusModes = {media::FocusMode::ContinuousAutoFocus};
    description.exposureModes = {media::ExposureMode::ContinuousAutoExposure};
    description.whiteBalanceModes = {media::WhiteBalanceMode::ContinuousAutoWhiteBalance};
    media::CaptureFormat format;
    if (type == media::MediaType::Video) {
        format.width = 320;
        format.height = 240;
        format.framesPerSecond = 30;
    } else {
        format.sampleRate = 44100;
        format.channels = 1;
    }
    description.formats = {format};
    const std::string graph = type == media::MediaType::Video
                                  ? "color=c=blue:size=320x240:rate=30,drawbox=x=0:y=0:w=320:h=60:color=red:t=fill,"
                                    "drawbox=x=0:y=0:w=40:h=60:color=lime:t=fill,realtime"
                                  : "sine=frequency=440:sample_rate=44100,arealtime";
    const auto clock = media::Clock::system();
    return media::CaptureDevice::create(
        description,
        [graph, type, clock](const media::CaptureFormat&) {
            auto source = media::DeviceSource::open({"lavfi", graph, {}}, type, clock);
            EXPECT_TRUE(source) << source.error().message;
            return source ? std::move(source).value() : std::unique_ptr<media::SampleSource>{};
        },
        clock);
}

// A landscape picture with the red band at its top.
void expectUprightWebcamPicture(const graphics::Image& image, const char* what)
{
    const auto& bitmap = *image.bitmap();
    EXPECT_GT(bitmap.width(), bitmap.height()) << what;
    const auto* top = bitmap.pixel(bitmap.width() / 2, bitmap.height() / 16);
    const auto* below = bitmap.pixel(bitmap.width() / 2, bitmap.height() * 3 / 4);
    EXPECT_TRUE(top[0] > 150 && top[2] < 100) << what << ": red on top";
    EXPECT_TRUE(below[2] > 150 && below[0] < 100) << what << ": blue below";
}

// Whether the green corner of the red band is at the picture's left end or, mirrored, at its right.
enum class Corner { Left, Right };
void expectGreenCorner(const graphics::Image& image, Corner corner, const char* what)
{
    const auto& bitmap = *image.bitmap();
    const int inset = bitmap.width() / 32;
    const auto* left = bitmap.pixel(inset, bitmap.height() / 16);
    const auto* right = bitmap.pixel(bitmap.width() - 1 - inset, bitmap.height() / 16);
    const auto* green = corner == Corner::Left ? left : right;
    const auto* red = corner == Corner::Left ? right : left;
    EXPECT_TRUE(green[1] > 150 && green[0] < 100) << what << ": green " << (corner == Corner::Left ? "left" : "right");
    EXPECT_TRUE(red[0] > 150 && red[1] < 100) << what << ": red on the other side";
}

TEST_F(CWCameraManagerTest, AWebcamsPreviewPhotosBurstsAndMoviesAreUpright)
{
    media::CaptureDeviceDiscovery::useDevices(
        {webcamLikeDevice(media::MediaType::Video), webcamLikeDevice(media::MediaType::Audio)});
    setUp();
    manager->configureSession();
    const auto preview = ui::CaptureVideoPreviewLayer::create(manager->captureSession());
    manager->startRunning();

    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return preview->contents() != nullptr; }));
    EXPECT_EQ(preview->contents()->orientation(), graphics::Orientation::Up);
    expectUprightWebcamPicture(*preview->contents(), "preview");

    manager->captureImageForDeviceOrientation(1);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] {
        std::lock_guard lock(delegate->mutex);
        return !delegate->photos.empty();
    }));
    const auto photo = graphics::decodeImage(delegate->photos.front());
    ASSERT_TRUE(photo.ok());
    expectUprightWebcamPicture(**photo, "photo");

    // The controller turns burst and blur frames a quarter clockwise in portrait.
    manager->startBurstModeForDeviceOrientation(1);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] {
        std::lock_guard lock(delegate->mutex);
        return !delegate->burstImages.empty() && !delegate->blurImages.empty();
    }));
    manager->stopBurstMode();
    manager->stopRunning();
    expectUprightWebcamPicture(*ImageRotation::rotateInDegrees(delegate->burstImages.front(), -90), "burst frame");
    expectUprightWebcamPicture(*ImageRotation::rotateInDegrees(delegate->blurImages.front(), -90), "blur frame");

    manager->startVideoMode();
    SampleFeeder feeder(*manager, true);
    manager->startVideoWithOrientation(1);
    feeder.feed(0.5);
    manager->pauseVideo();
    finishWriting();
    const auto movie = media::MovieAsset::open(manager->videoScenes().at(0).scenePath);
    ASSERT_TRUE(movie.ok()) << movie.error().message;
    EXPECT_TRUE(movie->tracksWithMediaType(media::MediaType::Video).at(0).preferredTransform.isIdentity())
        << "a portrait scene of a webcam needs no turn";
}

// As a phone's front camera: the preview is a mirror, the photos and the frames
// that recordings are made of show the scene as the camera sees it.
TEST_F(CWCameraManagerTest, AFrontCamerasPreviewIsMirroredWhileItsPhotosAndFramesAreNot)
{
    media::CaptureDeviceDiscovery::useDevices(
        {webcamLikeDevice(media::MediaType::Video),
         webcamLikeDevice(media::MediaType::Video, media::CaptureDevicePosition::Front),
         webcamLikeDevice(media::MediaType::Audio)});
    setUp();
    manager->configureSession();
    const auto preview = ui::CaptureVideoPreviewLayer::create(manager->captureSession());
    manager->startRunning();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return preview->contents() != nullptr; }));
    EXPECT_EQ(preview->contents()->orientation(), graphics::Orientation::Up) << "the back camera's is not mirrored";

    ASSERT_TRUE(manager->cameraToggle());
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] { return preview->contents()->orientation() == graphics::Orientation::UpMirrored; }));
    // Drawn as the screen draws it: the encoder applies the orientation.
    const auto shown = graphics::decodeImage(*graphics::encodeJPEG(*preview->contents(), 1.0));
    ASSERT_TRUE(shown.ok());
    expectUprightWebcamPicture(**shown, "preview");
    expectGreenCorner(**shown, Corner::Right, "preview");

    manager->captureImageForDeviceOrientation(1);
    manager->startBurstModeForDeviceOrientation(1);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] {
        std::lock_guard lock(delegate->mutex);
        return !delegate->photos.empty() && !delegate->burstImages.empty();
    }));
    manager->stopBurstMode();
    manager->stopRunning();
    const auto photo = graphics::decodeImage(delegate->photos.front());
    ASSERT_TRUE(photo.ok());
    expectGreenCorner(**photo, Corner::Left, "photo");
    // The controller turns the camera's frames a quarter clockwise in portrait.
    expectGreenCorner(*ImageRotation::rotateInDegrees(delegate->burstImages.front(), -90), Corner::Left,
                      "camera frame");
}

// Recording

class CWCameraManagerRecordingTest : public CWCameraManagerTest {
protected:
    void SetUp() override
    {
        CWCameraManagerTest::SetUp();
        setUp();
        manager->startVideoMode();
    }
    static bool sceneFileExists(int index)
    {
        return std::filesystem::exists(Common::recordedVideoLocationwithID(index));
    }
};

TEST_F(CWCameraManagerRecordingTest, ScenesJoinWithoutTheirPausesAndTheLastCanBeDropped)
{
    SampleFeeder feeder(*manager, true, clock);
    manager->startVideoWithOrientation(1);
    feeder.feed(3.0);
    manager->deleteLastVideoScene();
    EXPECT_EQ(manager->videoScenes().size(), 1u) << "the scene being written stays";
    manager->pauseVideo();
    feeder.feed(2.0);  // paused: not recorded
    manager->resumeVideoWithOrientation(3);
    feeder.feed(4.0);
    manager->pauseVideo();
    finishWriting();

    EXPECT_NEAR(manager->lapsedTime(), 7.0, 0.1);
    const auto scenes = manager->videoScenes();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NEAR(scenes[1].startTime, 3.0, 0.1);
    const struct {
        int index;
        double seconds;
        double rotation;
    } files[] = {{0, 3.0, std::numbers::pi / 2}, {1, 4.0, 0.0}};
    for (const auto& file : files) {
        EXPECT_EQ(scenes[file.index].scenePath, Common::recordedVideoLocationwithID(file.index));
        const auto movie = media::MovieAsset::open(scenes[file.index].scenePath);
        ASSERT_TRUE(movie.ok()) << movie.error().message;
        EXPECT_NEAR(movie->duration().seconds(), file.seconds, 0.1) << file.index;
        const auto video = movie->tracksWithMediaType(media::MediaType::Video);
        ASSERT_EQ(video.size(), 1u);
        EXPECT_NEAR(video[0].preferredTransform.rotationAngle(), file.rotation, 1e-6) << file.index;
        EXPECT_EQ(movie->tracksWithMediaType(media::MediaType::Audio).size(), 1u);
    }

    manager->deleteLastVideoScene();
    EXPECT_NEAR(manager->lapsedTime(), 3.0, 0.1);
    EXPECT_FALSE(sceneFileExists(1));
    EXPECT_TRUE(sceneFileExists(0));
    EXPECT_EQ(manager->currentFile(), 1);

    manager->deleteLastVideoScene();
    EXPECT_FALSE(sceneFileExists(0)) << "dropping the only scene resets the recording";
    EXPECT_FALSE(manager->hasRecordedScenes());
    EXPECT_FALSE(manager->isRecordingVideo());
    EXPECT_EQ(manager->lapsedTime(), 0.0);

    manager->startVideoWithOrientation(1);
    feeder.feed(1.0);
    manager->pauseVideo();
    finishWriting();
    EXPECT_TRUE(sceneFileExists(0));
    EXPECT_NEAR(manager->lapsedTime(), 1.0, 0.1);
}

TEST_F(CWCameraManagerRecordingTest, ScenesAreWrittenAtTheirFramesSizeAndJoinWithoutAStepOrALostFrame)
{
    SampleFeeder feeder(*manager, true, clock);
    feeder.feedVideoFrame();  // the live picture runs before the trigger is held
    manager->startVideoWithOrientation(1);
    for (int scene = 0; scene < 3; ++scene) {
        if (scene > 0) {
            feeder.feed(0.7);  // paused
            manager->resumeVideoWithOrientation(1);
        }
        // Each scene's first frame comes after its first audio buffer.
        feeder.feedAudioBuffer();
        feeder.feedAudioBuffer();
        feeder.dropVideo(0.045);
        feeder.feed(1.0);
        manager->pauseVideo();
    }
    finishWriting();

    std::size_t sceneFrames = 0;
    for (const auto& scene : manager->videoScenes()) {
        const auto movie = media::MovieAsset::open(scene.scenePath);
        ASSERT_TRUE(movie.ok()) << movie.error().message;
        const auto video = movie->tracksWithMediaType(media::MediaType::Video).at(0);
        EXPECT_EQ(video.naturalWidth, 320) << "not the 1280 x 720 the session was set up with";
        EXPECT_EQ(video.naturalHeight, 240);
        sceneFrames += frameNumbers(scene.scenePath).size();
    }
    ASSERT_EQ(manager->videoScenes().size(), 3u);

    const auto composition = manager->renderVideo();
    const auto& track = *composition->tracksWithMediaType(media::MediaType::Video).front();
    media::CompositionTrackReader reader(track, media::MediaTime::zero());
    std::vector<double> times;
    while (const auto frame = reader.nextSample())
        times.push_back(frame->presentationTime().seconds());
    EXPECT_EQ(times.size(), sceneFrames) << "every frame of every scene";
    ASSERT_FALSE(times.empty());
    EXPECT_NEAR(times.front(), 0.0, 1e-3);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 1.0 / 30, 0.004) << "frame " << i;
    EXPECT_NEAR(composition->duration().seconds(), times.size() / 30.0, 0.004);
}

TEST_F(CWCameraManagerRecordingTest, TenSecondsOfRecordingPauseByThemselvesAndAreReported)
{
    SampleFeeder feeder(*manager, false, clock);
    manager->startVideoWithOrientation(1);
    feeder.feed(11.0);
    EXPECT_TRUE(manager->isRecordingVideo());
    EXPECT_EQ(manager->currentFile(), 1) << "paused";
    EXPECT_LE(manager->lapsedTime(), 10.1);
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(delegate->maxDurationReports, 1);

    manager->resumeVideoWithOrientation(1);
    feeder.feed(1.0);
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(delegate->maxDurationReports, 2) << "a resume past the limit pauses again";
    EXPECT_LE(manager->lapsedTime(), 10.1);
}

TEST_F(CWCameraManagerRecordingTest, ASceneWhoseFileCannotBeWrittenIsDroppedAndTheNextResumeTriesAgain)
{
    // A folder that cannot be deleted stands where the scene's file goes.
    const std::filesystem::path blocked = Common::recordedVideoLocationwithID(0);
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(blocked / "kept");
    SampleFeeder feeder(*manager, true, clock);
    base::LogCapture log;
    manager->startVideoWithOrientation(1);
    feeder.feed(0.5);
    EXPECT_TRUE(log.contains("error when starting to write"));
    EXPECT_FALSE(manager->hasRecordedScenes());
    EXPECT_EQ(manager->lapsedTime(), 0.0);
    EXPECT_EQ(manager->currentFile(), 0);

    std::filesystem::remove_all(blocked);
    manager->resumeVideoWithOrientation(1);
    feeder.feed(0.5);
    manager->pauseVideo();
    finishWriting();
    EXPECT_TRUE(sceneFileExists(0));
    EXPECT_EQ(manager->videoScenes().size(), 1u);
}

TEST_F(CWCameraManagerRecordingTest, PicturesBeforeAScenesFirstSoundWaitForItAndBeginItsFile)
{
    SampleFeeder feeder(*manager, true, clock);
    manager->startVideoWithOrientation(1);
    const std::int64_t firstHeld = feeder.nextFrameNumber();
    feeder.feedVideoFrame();
    feeder.feedVideoFrame();
    EXPECT_EQ(manager->lapsedTime(), 0.0) << "pictures wait for the scene's first sound";
    EXPECT_TRUE(manager->videoScenes().front().scenePath.empty()) << "no file before the first sound";
    feeder.feed(0.5);
    manager->pauseVideo();
    feeder.feed(0.5);  // paused: the sound heard with the last pictures still comes
    const double recorded = manager->lapsedTime();

    manager->resumeVideoWithOrientation(1);
    const std::int64_t firstResumed = feeder.nextFrameNumber();
    feeder.feedVideoFrame();
    EXPECT_EQ(manager->lapsedTime(), recorded) << "pictures after a resume wait for its sound";
    feeder.feed(0.5);
    manager->pauseVideo();
    feeder.feed(0.2);
    EXPECT_NEAR(manager->lapsedTime(), recorded + 0.5, 0.1);

    manager->resumeVideoWithOrientation(1);
    manager->pauseVideo();
    EXPECT_EQ(manager->videoScenes().size(), 2u) << "a scene released as soon as it was held is dropped";
    EXPECT_EQ(manager->currentFile(), 2);

    finishWriting();
    const auto scenes = manager->videoScenes();
    ASSERT_EQ(scenes.size(), 2u);
    const std::int64_t firsts[] = {firstHeld, firstResumed};
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const auto numbers = frameNumbers(scenes[i].scenePath);
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front(), firsts[i]) << "scene " << i << " does not begin with its first picture";
    }
}

TEST_F(CWCameraManagerRecordingTest, AScenePausedBeforeItCouldBeWrittenKeepsWhatCameForIt)
{
    SampleFeeder feeder(*manager, true, clock);
    manager->startVideoWithOrientation(1);
    feeder.feed(0.5);
    manager->pauseVideo();
    feeder.feed(0.3);
    manager->resumeVideoWithOrientation(1);
    // Its sound comes, its first picture does not before the trigger is released.
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run)
        feeder.feedAudioBuffer();
    manager->pauseVideo();
    finishWriting();

    const auto scenes = manager->videoScenes();
    ASSERT_EQ(scenes.size(), 2u) << "the second scene was dropped";
    const auto movie = media::MovieAsset::open(scenes[1].scenePath);
    ASSERT_TRUE(movie.ok()) << movie.error().message;
    const auto sound = movie->tracksWithMediaType(media::MediaType::Audio).at(0);
    EXPECT_NEAR(sound.duration.seconds(), kRuns * 1024 / 44100.0, 0.001);
}

TEST_F(CWCameraManagerRecordingTest, PicturesTheWriterHasNoRoomForAreDroppedAndSaidSo)
{
    SampleFeeder feeder(*manager, true, clock, false);
    // The writer is stuck until the second of sound and pictures has been delivered.
    auto stuck = std::make_shared<dispatch::Semaphore>();
    dispatch::async(manager->writerQueue(), [stuck] { stuck->wait(); });
    base::LogCapture log;
    manager->startVideoWithOrientation(1);
    const std::int64_t firstHeld = feeder.nextFrameNumber();
    feeder.feed(1.0);
    const std::int64_t delivered = feeder.nextFrameNumber() - firstHeld;
    stuck->signal();
    manager->pauseVideo();
    feeder.feed(0.2);
    finishWriting();

    EXPECT_TRUE(log.contains("Scene 0 is dropping pictures: its writer is behind"));
    EXPECT_TRUE(log.contains("Scene 0 was written without"));
    const auto path = manager->videoScenes().at(0).scenePath;
    const auto numbers = frameNumbers(path);
    EXPECT_EQ(numbers.size(), std::size_t(CWCameraManager::kPicturesWaiting)) << "as many as may wait";
    EXPECT_EQ(std::int64_t(numbers.size()) + manager->droppedVideoFrames(), delivered);
    const auto movie = media::MovieAsset::open(path);
    ASSERT_TRUE(movie.ok()) << movie.error().message;
    const auto sound = movie->tracksWithMediaType(media::MediaType::Audio).at(0);
    EXPECT_NEAR(sound.duration.seconds(), 1.0, 0.05) << "sound is small and all of it waits";
}

// Scenes recorded from the running synthetic camera and microphone, each sample
// arriving as it does live (a frame as it begins, a run of sound once it has
// been heard), and on a busy machine that much later.
struct DeliveryDelays {
    double pictures = 0;
    double sound = 0;
};

void PrintTo(const DeliveryDelays& delays, std::ostream* out)
{
    *out << "pictures " << delays.pictures << " s late, sound " << delays.sound << " s";
}

class CWCameraManagerLateDeliveryTest : public CWCameraManagerTest,
                                        public ::testing::WithParamInterface<DeliveryDelays> {
protected:
    void SetUp() override
    {
        CWCameraManagerTest::SetUp();
        media::SyntheticDeviceOptions late;
        late.pictureDeliveryDelay = GetParam().pictures;
        late.soundDeliveryDelay = GetParam().sound;
        useDevices(late);
        setUp();
        manager->startVideoMode();
    }
    // Held for `frames` after `pause` frames released (none: the recording's start).
    struct Take {
        int pause;
        int frames;
    };
    void record(const std::vector<Take>& takes)
    {
        for (const auto& take : takes) {
            if (take.pause > 0) {
                stepFrames(take.pause, 2);
                manager->resumeVideoWithOrientation(1);
            } else {
                manager->startVideoWithOrientation(1);
            }
            stepFrames(take.frames, 2);
            manager->pauseVideo();
        }
    }
    // Until everything captured by now has come.
    void stepPastTheDelays()
    {
        stepFrames(int(std::max(GetParam().pictures, GetParam().sound) * 30) + 3, 2);
    }
};

TEST_P(CWCameraManagerLateDeliveryTest, EachSceneHoldsEveryPictureCapturedWhileTheTriggerWasHeldAndSoundForAllOfThem)
{
    // The camera starts with the session: frame n is captured n / 30 s later.
    manager->startRunning();
    stepFrames(3, 2);
    // Presses and releases fall between two frames; the pauses are shorter than the pictures' delay.
    step(1.0 / 60, 2);
    const std::vector<Take> held{{0, 20}, {5, 25}, {8, 16}, {6, 3}};
    record(held);
    stepPastTheDelays();
    finishWriting();

    const auto scenes = manager->videoScenes();
    ASSERT_EQ(scenes.size(), held.size());
    std::int64_t first = 4;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        first += held[i].pause;
        std::vector<std::int64_t> expected(std::size_t(held[i].frames));
        std::iota(expected.begin(), expected.end(), first);
        EXPECT_EQ(frameNumbers(scenes[i].scenePath), expected) << "scene " << i;
        first += held[i].frames;

        const auto movie = media::MovieAsset::open(scenes[i].scenePath);
        ASSERT_TRUE(movie.ok()) << movie.error().message;
        const auto pictures = movie->tracksWithMediaType(media::MediaType::Video).at(0);
        const auto sound = movie->tracksWithMediaType(media::MediaType::Audio).at(0);
        EXPECT_LE(sound.start.seconds(), pictures.start.seconds() + 1e-3) << "scene " << i << "'s sound starts late";
        EXPECT_GE((sound.start + sound.duration).seconds(), (pictures.start + pictures.duration).seconds() - 1e-3)
            << "scene " << i << "'s sound ends before its pictures";
    }
    EXPECT_EQ(manager->droppedVideoFrames(), 0);
}

// Where each scene's pictures begin in a saved movie, and the number its first frame shows.
struct SceneStart {
    double time = 0;
    std::int64_t frame = 0;
};

std::vector<SceneStart> sceneStarts(const std::filesystem::path& movie, double* picturesEnd)
{
    std::vector<SceneStart> starts;
    auto reader = media::MovieFrameReader::open(movie);
    EXPECT_TRUE(reader.ok());
    std::optional<std::int64_t> previous;
    while (reader.ok()) {
        const auto frame = (*reader)->nextFrame();
        if (!frame)
            break;
        const auto number = mediatest::frameNumber(*frame);
        EXPECT_TRUE(number) << "a frame without its number at " << frame->presentationTime().seconds() << " s";
        if (number && (!previous || *number != *previous + 1))
            starts.push_back({frame->presentationTime().seconds(), *number});
        previous = number;
        *picturesEnd = (frame->presentationTime() + frame->duration()).seconds();
    }
    return starts;
}

TEST_P(CWCameraManagerLateDeliveryTest, ASavedRecordingsSoundStaysWithItsPicturesAtEveryJoin)
{
    manager->startRunning();
    stepFrames(3, 2);
    const std::vector<Take> scenes{{0, 20}, {10, 27}, {11, 34}, {13, 41}};
    record(scenes);
    stepPastTheDelays();  // the user looks before going on
    manager->stopRunning();

    testsupport::TemporaryDirectory dir;
    const auto movie = dir.path() / "RecordedMovie.m4v";
    const auto session = media::AssetExportSession::create(manager->renderVideo(),
                                                           media::kAssetExportPresetHighestQuality);
    ASSERT_TRUE(session);
    ASSERT_EQ(manager->videoScenes().size(), scenes.size());
    session->setOutputPath(movie);
    dispatch::Semaphore done;
    session->exportAsynchronously([&] { done.signal(); });
    ASSERT_TRUE(done.waitFor(std::chrono::minutes(2)));
    ASSERT_EQ(session->status(), media::AssetExportSession::Status::Completed) << session->error()->message;

    // The camera writes its scenes so that their sound is copied, but for the frames around each join.
    std::vector<std::filesystem::path> files;
    for (const auto& scene : manager->videoScenes())
        files.push_back(scene.scenePath);
    const auto encoded = mediatest::soundFramesNotCopied(movie, files);
    ASSERT_TRUE(encoded.ok()) << encoded.error().message;
    EXPECT_LE(*encoded, 10 * (files.size() - 1)) << "the sound was encoded again";

    double picturesEnd = 0;
    const auto starts = sceneStarts(movie, &picturesEnd);
    ASSERT_EQ(starts.size(), scenes.size());
    const auto sound = mediatest::decodeMovieSound(movie);
    ASSERT_TRUE(sound.ok()) << sound.error().message;
    EXPECT_NEAR(sound->start, 0.0, 1.0 / sound->sampleRate) << "sound from the first picture on";
    // The tone holds its level from the first picture to the end of the last:
    // no silence at a join, none at the end.
    const auto levels = mediatest::toneLevels(*sound, media::SyntheticAudioSource::frequency,
                                              media::SyntheticAudioSource::amplitude, picturesEnd);
    ASSERT_GT(levels.size(), std::size_t(picturesEnd * 900));
    for (std::size_t ms = 0; ms < levels.size(); ++ms)
        EXPECT_NEAR(levels[ms], 1.0, 0.1) << "the tone's level over two cycles from " << ms << " ms";
    // Each scene's sound is one run of the sine, whose phase steps at the join
    // by as much as the pause between the scenes.
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const double end = i + 1 < starts.size() ? starts[i + 1].time : picturesEnd;
        const double from = (starts[i - 1].time + starts[i].time) / 2;
        const double to = (starts[i].time + end) / 2;
        const auto before = mediatest::toneAround(*sound, media::SyntheticAudioSource::frequency, from);
        const auto after = mediatest::toneAround(*sound, media::SyntheticAudioSource::frequency, to);
        const auto heard = mediatest::switchBetweenTones(*sound, before, after, from, to);
        EXPECT_LT(heard.misfit, 0.1) << "the sound around the join into scene " << i << " is not the two scenes' sine";
        // A pause of a whole number of the sine's cycles leaves no step to find.
        const double step = std::abs(std::remainder((after.offset - before.offset) * after.frequency, 1.0));
        if (step > 0.1) {
            EXPECT_NEAR(heard.at, starts[i].time, 1.0 / 30) << "the sound's join into scene " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, CWCameraManagerLateDeliveryTest,
                         ::testing::Values(DeliveryDelays{0, 0}, DeliveryDelays{0, 0.1}, DeliveryDelays{0, 0.17},
                                           DeliveryDelays{0.3, 0.1}, DeliveryDelays{0.1, 0.17}));

}  // namespace
