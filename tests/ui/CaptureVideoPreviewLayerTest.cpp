#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "media/CaptureDeviceDiscovery.h"
#include "media/CaptureSession.h"
#include "media/SteppedClock.h"
#include "media/SyntheticPattern.h"
#include "ui/CaptureVideoPreviewLayer.h"
#include "ui/Transaction.h"

namespace {

using media::CaptureVideoOrientation;
using graphics::Orientation;

std::shared_ptr<media::CaptureDeviceInput> inputFor(media::CaptureDevicePosition position)
{
    auto input = media::CaptureDeviceInput::create(media::CaptureDeviceDiscovery::camera(position));
    EXPECT_TRUE(input.ok());
    return input.ok() ? *input : nullptr;
}

std::optional<std::int64_t> shownFrameNumber(const ui::Layer& layer)
{
    const auto contents = layer.contents();
    if (!contents)
        return std::nullopt;
    const auto& bitmap = *contents->bitmap();
    return media::SyntheticPattern::readFrameNumber(bitmap.data(), bitmap.width(), bitmap.height(),
                                                    static_cast<int>(bitmap.bytesPerRow()));
}

// The synthetic cameras on a stepped clock and a session on the back one, with
// no frame handed over yet.
class CaptureVideoPreviewLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        media::SyntheticDeviceOptions options;
        options.clock = clock;
        media::CaptureDeviceDiscovery::useSyntheticDevices(options);
        session->setSessionPreset(media::CaptureSessionPreset::Preset640x480);
        session->addInput(inputFor(media::CaptureDevicePosition::Back));
        dispatch::testing::runMainQueueUntilIdle();
    }
    void TearDown() override
    {
        session->stopRunning();
        dispatch::testing::runMainQueueUntilIdle();
        media::CaptureDeviceDiscovery::useSyntheticDevices({});
    }

    // Starts the session and lets the camera deliver its first frame.
    void start()
    {
        session->startRunning();
        clock->waitForWaiters(1);
    }
    // Lets the camera deliver every frame due in the next `seconds`, without the main queue running.
    void step(double seconds)
    {
        clock->advance(seconds);
        clock->waitForWaiters(1);
    }

    std::shared_ptr<media::SteppedClock> clock = std::make_shared<media::SteppedClock>();
    std::shared_ptr<media::CaptureSession> session = media::CaptureSession::create();
};

TEST_F(CaptureVideoPreviewLayerTest, ShowsOnlyTheNewestFrameUprightInItsGravity)
{
    const auto layer = ui::CaptureVideoPreviewLayer::create(session);
    ui::Transaction::flush();  // from now on the layer's changes could animate
    EXPECT_EQ(layer->contentsGravity(), ui::ContentsGravity::ResizeAspect);
    layer->setVideoGravity(ui::VideoGravity::ResizeAspectFill);
    EXPECT_EQ(layer->contentsGravity(), ui::ContentsGravity::ResizeAspectFill);
    ASSERT_TRUE(layer->connection());
    EXPECT_TRUE(layer->connection()->isVideoOrientationSupported());
    EXPECT_EQ(layer->connection()->videoOrientation(), CaptureVideoOrientation::Portrait);

    start();
    EXPECT_FALSE(layer->isReadyForDisplay()) << "frames reach the layer only on the main queue";
    EXPECT_EQ(dispatch::testing::runMainQueueUntilIdle(), 1);
    EXPECT_EQ(shownFrameNumber(*layer), 0);

    // Frames 1, 2 and 3 arrive while the main queue is busy: one hand-over shows the last.
    step(0.11);
    EXPECT_EQ(dispatch::testing::runMainQueueUntilIdle(), 1);
    EXPECT_EQ(shownFrameNumber(*layer), 3);
    const auto contents = layer->contents();
    EXPECT_EQ(contents->orientation(), Orientation::Right);
    EXPECT_EQ(contents->size(), (base::Size{480, 640})) << "the 640 x 480 frame, shown in portrait";
    EXPECT_FALSE(layer->hasAnimations()) << "a new frame replaces the last one outright";
}

TEST_F(CaptureVideoPreviewLayerTest, FollowsTheConnectionsOrientationAcrossACameraChange)
{
    const auto layer = ui::CaptureVideoPreviewLayer::create(session);
    const auto first = layer->connection();
    first->setVideoOrientation(CaptureVideoOrientation::LandscapeLeft);
    start();
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(layer->contents()->orientation(), Orientation::Down);

    session->beginConfiguration();
    session->removeInput(session->inputs().front());
    session->addInput(inputFor(media::CaptureDevicePosition::Front));
    session->commitConfiguration();
    clock->waitForWaiters(1);
    ASSERT_NE(layer->connection(), first);
    EXPECT_EQ(layer->connection()->videoOrientation(), CaptureVideoOrientation::LandscapeLeft);

    layer->connection()->setVideoOrientation(CaptureVideoOrientation::LandscapeRight);
    step(0.04);
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(layer->contents()->orientation(), Orientation::UpMirrored) << "the front camera's, as in a mirror";

    // The layer above lays out again only when the picture changes shape.
    const auto above = ui::Layer::create();
    above->addSublayer(layer);
    for (const auto& [orientation, changesShape] :
         {std::pair{CaptureVideoOrientation::LandscapeLeft, false}, std::pair{CaptureVideoOrientation::Portrait, true},
          std::pair{CaptureVideoOrientation::PortraitUpsideDown, false}}) {
        SCOPED_TRACE(int(orientation));
        above->layoutIfNeeded();
        layer->connection()->setVideoOrientation(orientation);
        step(0.04);
        dispatch::testing::runMainQueueUntilIdle();
        EXPECT_EQ(above->needsLayout(), changesShape);
    }
}

TEST_F(CaptureVideoPreviewLayerTest, NothingReachesALayerThatIsGoneOrDetached)
{
    auto layer = ui::CaptureVideoPreviewLayer::create();
    EXPECT_FALSE(layer->connection());
    layer->setSession(session);
    EXPECT_EQ(session->outputs().size(), 1u);
    start();
    dispatch::testing::runMainQueueUntilIdle();
    ASSERT_TRUE(layer->isReadyForDisplay());

    layer->setSession(nullptr);
    EXPECT_TRUE(session->outputs().empty());
    EXPECT_FALSE(layer->connection());
    step(0.04);
    EXPECT_EQ(dispatch::testing::runMainQueueUntilIdle(), 0);
    EXPECT_EQ(shownFrameNumber(*layer), 0);

    // A frame waiting for the main queue when the layer goes is dropped there.
    layer->setSession(session);
    step(0.04);
    layer.reset();
    EXPECT_TRUE(session->outputs().empty());
    dispatch::testing::runMainQueueUntilIdle();
    step(0.04);
    EXPECT_EQ(dispatch::testing::runMainQueueUntilIdle(), 0);
}

}  // namespace
