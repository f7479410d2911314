/*
 * Tests the synthetic capture devices that discovery hands out once useSyntheticDevices is called:
 * a back camera, a front camera and a microphone, all driven by a VirtualClock the fixture
 * creates. SetUp installs the default set on that clock and TearDown passes default-constructed
 * options. Tests that need a variant, such as no front camera, injected faults or a silent
 * microphone, call useSyntheticDevices again with options built by onClock(), keeping them on the
 * same clock. Settings must change only between lockForConfiguration and unlockForConfiguration
 * and only where the device supports them; streamed frames and sound buffers are checked against
 * the clock for their times and for being delivered no earlier than captured.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "media/CaptureDeviceDiscovery.h"
#include "media/SyntheticPattern.h"
#include "media/VirtualClock.h"

namespace {

using namespace media;

class CaptureDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureDeviceDiscovery::useSyntheticDevices(onClock()); }
    void TearDown() override { CaptureDeviceDiscovery::useSyntheticDevices({}); }

    // Builds default options with this test's clock, so every variant a test installs still
    // reports times the test can compare with clock->now().
    SyntheticDeviceOptions onClock() const
    {
        SyntheticDeviceOptions options;
        options.clock = clock;
        return options;
    }

    // Held in a shared_ptr because the installed options, and through them the devices, share it
    // with the test.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

TEST_F(CaptureDeviceTest, TheSyntheticPairIsABackCameraWithFlashAndAFrontCameraWithout)
{
    const auto cameras = CaptureDeviceDiscovery::devices(MediaType::Video);
    ASSERT_EQ(cameras.size(), 2u);
    // The first camera listed is the default video device and is the back camera.
    EXPECT_EQ(cameras[0], CaptureDeviceDiscovery::defaultDevice(MediaType::Video));
    const auto back = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Back);
    const auto front = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Front);
    ASSERT_TRUE(back && front);
    EXPECT_EQ(back, cameras[0]);
    EXPECT_TRUE(back->hasFlash() && back->hasTorch());
    EXPECT_FALSE(front->hasFlash() || front->hasTorch());
    EXPECT_TRUE(back->isFocusModeSupported(FocusMode::AutoFocus));
    EXPECT_FALSE(front->isFocusModeSupported(FocusMode::AutoFocus));
    EXPECT_EQ(back->focusMode(), FocusMode::ContinuousAutoFocus);
    EXPECT_EQ(back->exposureMode(), ExposureMode::ContinuousAutoExposure);
    const auto microphone = CaptureDeviceDiscovery::defaultDevice(MediaType::Audio);
    ASSERT_TRUE(microphone);
    EXPECT_EQ(microphone->activeFormat().sampleRate, 44100);

    // Reinstalling with the front camera off leaves one video device and no front camera.
    auto withoutFront = onClock();
    withoutFront.frontCamera = false;
    CaptureDeviceDiscovery::useSyntheticDevices(withoutFront);
    EXPECT_EQ(CaptureDeviceDiscovery::devices(MediaType::Video).size(), 1u);
    EXPECT_EQ(CaptureDeviceDiscovery::camera(CaptureDevicePosition::Front), nullptr);
}

TEST_F(CaptureDeviceTest, SettingsChangeOnlyUnderTheLockAndOnlyToWhatTheDeviceSupports)
{
    const auto back = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Back);
    const auto front = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Front);

    // Without the lock a change is refused and the flash stays Off.
    const auto unlocked = back->setFlashMode(FlashMode::On);
    ASSERT_FALSE(unlocked);
    EXPECT_EQ(unlocked.error().code, base::ErrorCode::Refused);
    EXPECT_EQ(back->flashMode(), FlashMode::Off);

    // Each case expects either success with the new value visible, or an Unsupported error with
    // the value unchanged; the focus point case counts as success even though {1.5, −0.2} is
    // clamped to {1, 0}.
    const struct {
        const char* what;
        std::shared_ptr<CaptureDevice> device;
        std::function<base::Result<void>(CaptureDevice&)> change;
        std::function<bool(const CaptureDevice&)> changed;
        bool supported;
    } cases[] = {
        {"back flash", back, [](auto& d) { return d.setFlashMode(FlashMode::Auto); },
         [](const auto& d) { return d.flashMode() == FlashMode::Auto; }, true},
        {"back torch", back, [](auto& d) { return d.setTorchMode(TorchMode::On); },
         [](const auto& d) { return d.torchMode() == TorchMode::On; }, true},
        {"front flash", front, [](auto& d) { return d.setFlashMode(FlashMode::On); },
         [](const auto& d) { return d.flashMode() == FlashMode::On; }, false},
        {"front torch", front, [](auto& d) { return d.setTorchMode(TorchMode::On); },
         [](const auto& d) { return d.torchMode() == TorchMode::On; }, false},
        {"back focus", back, [](auto& d) { return d.setFocusMode(FocusMode::Locked); },
         [](const auto& d) { return d.focusMode() == FocusMode::Locked; }, true},
        {"front focus", front, [](auto& d) { return d.setFocusMode(FocusMode::AutoFocus); },
         [](const auto& d) { return d.focusMode() == FocusMode::AutoFocus; }, false},
        {"exposure without auto", back, [](auto& d) { return d.setExposureMode(ExposureMode::AutoExpose); },
         [](const auto& d) { return d.exposureMode() == ExposureMode::AutoExpose; }, false},
        {"exposure locked", front, [](auto& d) { return d.setExposureMode(ExposureMode::Locked); },
         [](const auto& d) { return d.exposureMode() == ExposureMode::Locked; }, true},
        {"white balance locked", back, [](auto& d) { return d.setWhiteBalanceMode(WhiteBalanceMode::Locked); },
         [](const auto& d) { return d.whiteBalanceMode() == WhiteBalanceMode::Locked; }, true},
        {"white balance without auto", back,
         [](auto& d) { return d.setWhiteBalanceMode(WhiteBalanceMode::AutoWhiteBalance); },
         [](const auto& d) { return d.whiteBalanceMode() == WhiteBalanceMode::AutoWhiteBalance; }, false},
        {"back focus point, clamped", back, [](auto& d) { return d.setFocusPointOfInterest({1.5, -0.2}); },
         [](const auto& d) { return d.focusPointOfInterest() == base::Point{1.0, 0.0}; }, true},
        {"front focus point", front, [](auto& d) { return d.setFocusPointOfInterest({0.2, 0.2}); },
         [](const auto& d) { return d.focusPointOfInterest() == base::Point{0.2, 0.2}; }, false},
        {"front exposure point", front, [](auto& d) { return d.setExposurePointOfInterest({0.25, 0.75}); },
         [](const auto& d) { return d.exposurePointOfInterest() == base::Point{0.25, 0.75}; }, true},
        {"front smooth focus", front, [](auto& d) { return d.setSmoothAutoFocusEnabled(true); },
         [](const auto& d) { return d.isSmoothAutoFocusEnabled(); }, false},
        {"back low-light boost", back, [](auto& d) { return d.setAutomaticallyEnablesLowLightBoostWhenAvailable(true); },
         [](const auto& d) { return d.automaticallyEnablesLowLightBoostWhenAvailable(); }, true},
    };
    // The cases run in order on the same two devices, so a successful change such as the back
    // torch on stays in effect for the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.device->lockForConfiguration());
        const auto result = c.change(*c.device);
        c.device->unlockForConfiguration();
        EXPECT_EQ(result.ok(), c.supported);
        if (!c.supported) {
            EXPECT_EQ(result.error().code, base::ErrorCode::Unsupported);
        }
        // The value is read after unlocking, so it shows what the change left behind rather than a
        // value held only under the lock.
        EXPECT_EQ(c.changed(*c.device), c.supported);
    }
}

TEST_F(CaptureDeviceTest, TheZoomStaysBetweenOneAndTheActiveFormatsMaximum)
{
    const auto back = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Back);
    ASSERT_TRUE(back->lockForConfiguration());
    // Requests below 1, NaN and infinity all become 1, 40 becomes 16, and each set still succeeds;
    // the last case leaves 12 for the format change below.
    const struct {
        double requested, expected;
    } cases[] = {{2.5, 2.5}, {0.2, 1.0}, {-3, 1.0}, {40, 16.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0},
                 {std::numeric_limits<double>::infinity(), 1.0}, {12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        ASSERT_TRUE(back->setVideoZoomFactor(c.requested));
        EXPECT_EQ(back->videoZoomFactor(), c.expected);
    }
    // A format with a smaller range pulls the zoom into it.
    ASSERT_TRUE(back->setActiveFormat(back->formats()[1]));
    EXPECT_EQ(back->activeFormat().width, 640);
    EXPECT_EQ(back->videoZoomFactor(), 8.0);
    // A copy of a listed format with its width changed is not one of the device's formats, so it
    // is rejected.
    CaptureFormat unknown = back->formats()[1];
    unknown.width = 800;
    EXPECT_FALSE(back->setActiveFormat(unknown));
    back->unlockForConfiguration();
}

TEST_F(CaptureDeviceTest, InjectedFailuresRefuseTheLockOrTheInput)
{
    auto faulty = onClock();
    faulty.backCameraFaults.refuseLock = true;
    faulty.frontCameraFaults.refuseInput = true;
    CaptureDeviceDiscovery::useSyntheticDevices(faulty);
    const auto back = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Back);
    const auto front = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Front);

    const auto lock = back->lockForConfiguration();
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error().code, base::ErrorCode::Refused);
    // With the lock refused, a torch change fails too, while streaming does not depend on the
    // lock.
    EXPECT_FALSE(back->setTorchMode(TorchMode::On));
    EXPECT_EQ(back->torchMode(), TorchMode::Off);
    EXPECT_TRUE(back->openStream());

    const auto input = front->openStream();
    ASSERT_FALSE(input);
    EXPECT_EQ(input.error().code, base::ErrorCode::Refused);
    // Clearing the faults lets the same device open its stream.
    front->setFaults({});
    EXPECT_TRUE(front->openStream());
}

TEST_F(CaptureDeviceTest, TheCameraStreamsNumberedFramesOnItsClock)
{
    const auto back = CaptureDeviceDiscovery::camera(CaptureDevicePosition::Back);
    auto stream = back->openStream();
    ASSERT_TRUE(stream);
    // Frame n must be stamped start + n/30 and last 1/30 s, and carry n in its pixel pattern.
    const double start = clock->now();
    for (int n = 0; n < 45; ++n) {
        const auto frame = (*stream)->nextSample();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->mediaType(), MediaType::Video);
        EXPECT_EQ(frame->videoFormat().width, 1280);
        EXPECT_NEAR(frame->presentationTime().seconds(), start + n / 30.0, 1e-6);
        EXPECT_NEAR(frame->duration().seconds(), 1 / 30.0, 1e-9);
        // The clock has reached at least each frame's presentation time when the frame is handed
        // out.
        EXPECT_GE(clock->now(), frame->presentationTime().seconds()) << "delivered once captured";
        const auto& format = frame->videoFormat();
        EXPECT_EQ(SyntheticPattern::readFrameNumber(frame->pixels().data(), format.width, format.height,
                                                    format.bytesPerRow),
                  n);
    }
}

TEST_F(CaptureDeviceTest, TheMicrophoneStreamsASineOrSilenceInContiguousBuffers)
{
    // The sine's peak must match SyntheticAudioSource::amplitude and silence's must be 0, within
    // 0.001.
    for (const auto tone : {SyntheticAudioSource::Tone::Sine, SyntheticAudioSource::Tone::Silence}) {
        auto options = onClock();
        options.tone = tone;
        CaptureDeviceDiscovery::useSyntheticDevices(options);
        auto stream = CaptureDeviceDiscovery::defaultDevice(MediaType::Audio)->openStream();
        ASSERT_TRUE(stream);
        // A default MediaTime is invalid, so the first buffer is not compared; each later one must
        // start exactly where the previous one ended.
        MediaTime expectedStart;
        float peak = 0;
        for (int n = 0; n < 10; ++n) {
            const auto buffer = (*stream)->nextSample();
            ASSERT_EQ(buffer->mediaType(), MediaType::Audio);
            // 1024 frames per buffer, about 23.2 ms at 44100 Hz.
            ASSERT_EQ(buffer->frameCount(), 1024);
            if (expectedStart.isValid()) {
                EXPECT_EQ(buffer->presentationTime(), expectedStart);
            }
            expectedStart = buffer->presentationTime() + buffer->duration();
            EXPECT_GE(clock->now(), expectedStart.seconds()) << "delivered once its last sample is captured";
            for (float sample : buffer->samples())
                peak = std::max(peak, std::abs(sample));
        }
        EXPECT_NEAR(peak, tone == SyntheticAudioSource::Tone::Sine ? SyntheticAudioSource::amplitude : 0.0f, 1e-3);
    }
}

TEST(SyntheticPattern, TheFrameNumberReadsBackAndAForeignPictureHasNone)
{
    const int width = 320, height = 240;
    std::vector<std::uint8_t> pixels(width * height * 4);
    // Numbers across a wide range must round-trip through the drawn pattern.
    for (std::int64_t number : {0LL, 1LL, 29LL, 1000LL, 0xABCDEFLL}) {
        SyntheticPattern::draw(pixels.data(), width, height, width * 4, number);
        EXPECT_EQ(SyntheticPattern::readFrameNumber(pixels.data(), width, height, width * 4), number);
    }
    // A uniform grey picture carries no pattern, and a 32 by 32 picture is too small to read one,
    // so both give nullopt.
    std::fill(pixels.begin(), pixels.end(), 128);
    EXPECT_EQ(SyntheticPattern::readFrameNumber(pixels.data(), width, height, width * 4), std::nullopt);
    EXPECT_EQ(SyntheticPattern::readFrameNumber(pixels.data(), 32, 32, 32 * 4), std::nullopt) << "too narrow";
}

}  // namespace
