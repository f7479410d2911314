// The picker's camera path on the synthetic camera: the camera screen as a person
// sees it ($KADRIX_TEST_PICTURES/picker-camera.png), the photo taken, saved to the
// camera roll and handed to the editor upright; and a cancel.
#include <gtest/gtest.h>

#include "dispatch/Testing.h"
#include "graphics/Bitmap.h"
#include "graphics/BitmapContext.h"
#include "graphics/Metadata.h"
#include "library/PickerFixture.h"
#include "media/CaptureDeviceDiscovery.h"
#include "photos/AssetRecord.h"
#include "media/SteppedClock.h"
#include "media/SyntheticPattern.h"
#include "systemui/ImagePickerCameraSource.h"
#include "systemui/ImagePickerCameraView.h"
#include "ui/ProgressHUD.h"
#include "support/PictureFolder.h"

namespace t = ui::testing;

namespace {

// The number the synthetic camera spelled into a photo, read after turning the
// photo back by a quarter turn to the left (the camera's own landscape); none
// when the photo is not the portrait picture of a camera frame.
std::optional<std::int64_t> frameNumberOfPortraitPhoto(const graphics::Image& photo)
{
    // Wrapping the same bitmap with Left orientation and drawing it into a fresh context bakes the
    // quarter turn into the pixels, so readFrameNumber gets a raw buffer in the camera's own
    // landscape layout.
    const auto landscape = graphics::Image::create(photo.bitmap(), 1.0, graphics::Orientation::Left);
    const auto context = graphics::BitmapContext::create(landscape->size(), true, 1.0);
    context->drawImage(*landscape, {{0, 0}, landscape->size()});
    const auto portrait = context->makeImage();
    const auto& bitmap = *portrait->bitmap();
    // The row stride is passed separately from the width because the reader walks the raw buffer.
    return media::SyntheticPattern::readFrameNumber(bitmap.data(), bitmap.width(), bitmap.height(),
                                                    static_cast<int>(bitmap.bytesPerRow()));
}

class PickerCameraTest : public pickertest::PickerTest {
protected:
    // The synthetic devices get the test's stepped clock before the camera source is registered
    // and the picker opened, so frames come only when the test moves the clock.
    void SetUp() override
    {
        media::SyntheticDeviceOptions options;
        options.clock = clock;
        media::CaptureDeviceDiscovery::useSyntheticDevices(options);
        ui::ImagePickerController::setSource(ui::ImagePickerSourceType::Camera, ui::ImagePickerCameraSource::create());
        open("iphone6", photostest::makeFixtureLibrary);
        // The grid must hold the whole fixture before a test taps the camera button.
        ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == photostest::kFixtureAssetCount; }));
    }
    void TearDown() override
    {
        // The base TearDown runs while the camera source and synthetic devices are still
        // installed; only then are both reset, so later tests start with no camera.
        PickerTest::TearDown();
        ui::ImagePickerController::setSource(ui::ImagePickerSourceType::Camera, nullptr);
        media::CaptureDeviceDiscovery::useSyntheticDevices({});
    }

    // Opens the camera screen and lets the camera's first frame reach it.
    std::shared_ptr<ui::ImagePickerCameraView> openCamera()
    {
        // The camera button must be visible on this profile, or cameraTap would not reflect what a
        // person can do.
        EXPECT_FALSE(picker->cameraButton.lock()->isHidden());
        picker->cameraTap();
        t::advance(1);
        const auto shown = picker->activeImagePicker;
        const auto subviews = shown ? shown->view()->subviews() : std::vector<std::shared_ptr<ui::View>>{};
        // The camera screen is taken as the last subview of the presented picker; null when
        // nothing is presented or that subview is no camera view, so a test can fail with a plain
        // assertion.
        auto camera = subviews.empty() ? nullptr : std::dynamic_pointer_cast<ui::ImagePickerCameraView>(subviews.back());
        if (!camera)
            return nullptr;
        // Blocks until something is waiting on the stepped clock before requiring the preview to
        // be ready for display.
        clock->waitForWaiters(1);
        EXPECT_TRUE(settleUntil([&] { return camera->previewLayer()->isReadyForDisplay(); }));
        return camera;
    }

    // Shared with the synthetic devices from SetUp; frames move on only when the test advances it.
    std::shared_ptr<media::SteppedClock> clock = std::make_shared<media::SteppedClock>();
};

}  // namespace

TEST_F(PickerCameraTest, APhotoTakenIsSavedToTheCameraRollAndHandedOverUpright)
{
    const auto camera = openCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->previewLayer()->frame(), camera->bounds());
    // The preview content is 1080 by 1920, the same portrait size the photo is later expected to
    // have.
    EXPECT_EQ(camera->previewLayer()->contents()->size(), (base::Size{1080, 1920})) << "the live picture in portrait";
    const testsupport::PictureFolder pictures;
    ASSERT_TRUE(t::writePNG(*window, pictures.path() / "picker-camera.png"));

    // Counted before the press, so the later check proves exactly one asset was added.
    const std::size_t before = store->assets().size();
    ASSERT_TRUE(t::tap(*camera->shutterButton(), camera->shutterButton()->bounds().center()));
    EXPECT_FALSE(camera->shutterButton()->isEnabled()) << "one photo per press";
    // Moving the clock by 1/30 of a second brings the frame after the press, which is why the
    // photo's frame number is expected to be 1.
    clock->advance(1.0 / 30);  // the frame after the press is the photo
    ASSERT_TRUE(settleUntil([&] { return editor() && editor()->image; }));

    const auto& photo = *editor()->image;
    EXPECT_EQ(photo.orientation(), graphics::Orientation::Up);
    EXPECT_EQ(photo.size(), (base::Size{1080, 1920})) << "full size, standing";
    EXPECT_EQ(frameNumberOfPortraitPhoto(photo), 1);
    ASSERT_EQ(store->assets().size(), before + 1) << "saved to the camera roll";
    ASSERT_TRUE(editor()->identifier);
    // The editor holds a local identifier; taking the store uuid out of it with the asset suffix
    // finds the saved record, whose file's metadata is then read.
    const auto record = store->asset(photos::uuidOfLocalIdentifier(std::get<std::string>(*editor()->identifier),
                                                                   photos::kAssetIdentifierSuffix));
    ASSERT_TRUE(record);
    const auto saved = graphics::readImageMetadata(store->root() / record->path);
    ASSERT_TRUE(saved.ok());
    ASSERT_TRUE(saved->dateTimeOriginal) << "the photo carries the moment it was taken";
    // Three subsecond digits and a six-character UTC offset, such as "+00:00".
    EXPECT_EQ(saved->dateTimeOriginal->subsecond.size(), 3u);
    EXPECT_EQ(saved->dateTimeOriginal->utcOffset.size(), 6u);
    EXPECT_EQ(events("camera_image_chosen").size(), 1u);
    EXPECT_FALSE(picker->activeImagePicker);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // The capture session has stopped by the time the editor holds the photo.
    EXPECT_FALSE(camera->previewLayer()->session()->isRunning()) << "the camera is given up with the answer";
}

TEST_F(PickerCameraTest, CancelClosesTheCameraWithNothingSaved)
{
    const auto camera = openCamera();
    ASSERT_TRUE(camera);
    const std::size_t before = store->assets().size();
    ASSERT_TRUE(t::tap(*camera->cancelButton(), camera->cancelButton()->bounds().center()));
    // One second of interface time lets the dismissal finish before the checks.
    t::advance(1);
    EXPECT_FALSE(picker->presentedViewController());
    EXPECT_FALSE(picker->activeImagePicker);
    EXPECT_FALSE(camera->previewLayer()->session()->isRunning());
    EXPECT_EQ(store->assets().size(), before);
    EXPECT_FALSE(editor());
}

// Closed, the camera screen keeps nothing alive: neither itself nor the
// session that ran the camera.
TEST_F(PickerCameraTest, ClosingTheCameraLetsGoOfItsScreenAndSession)
{
    auto camera = openCamera();
    ASSERT_TRUE(camera);
    const std::weak_ptr<ui::ImagePickerCameraView> screen = camera;
    // Weak references only, so keeping them holds neither the view nor the session alive.
    const std::weak_ptr<media::CaptureSession> session = camera->previewLayer()->session();
    ASSERT_TRUE(t::tap(*camera->cancelButton(), camera->cancelButton()->bounds().center()));
    // The test's own strong reference goes too; otherwise screen could never expire.
    camera.reset();
    t::advance(1);
    ASSERT_FALSE(picker->presentedViewController());
    // Release may happen in deferred main-queue work, so the queue runs until both have expired.
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return screen.expired() && session.expired(); }));
}

TEST_F(PickerCameraTest, ACameraThatCannotBeOpenedCancelsThePicker)
{
    media::SyntheticDeviceOptions options;
    options.clock = clock;
    options.backCameraFaults.refuseInput = true;
    // Replacing the synthetic devices after SetUp makes the back camera refuse its input on this
    // open while keeping the stepped clock.
    media::CaptureDeviceDiscovery::useSyntheticDevices(options);
    picker->cameraTap();
    t::advance(1);
    // A camera that fails to open leaves nothing presented and hands nothing to the editor.
    EXPECT_FALSE(picker->presentedViewController());
    EXPECT_FALSE(picker->activeImagePicker);
    EXPECT_FALSE(editor());
}
