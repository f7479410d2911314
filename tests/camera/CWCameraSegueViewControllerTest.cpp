/*
 * Tests the photo review screen shown after a capture, run under different device screen sizes.
 * The fixture swaps in a device profile with the wanted screen before the base UI setup runs, then
 * restores the saved profile on teardown. Each test pushes the review screen over a first screen
 * in a navigation stack and drives its buttons and gestures. A recording delegate captures what
 * Use hands over, so tests can check the image, metadata and save flag passed on each call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CWCameraSegueViewController.h"
#include "device/Device.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/UiFixture.h"

namespace {

// The review screen on a screen of the given size, in a navigation stack over
// a first screen, with an opener that keeps what it is handed.
class ReviewScreenTest : public UiTest {
protected:
    // Keeps every hand-over in three parallel vectors, so index i in each belongs to the i-th
    // call.
    class Opener : public CWCameraViewControllerDelegate {
    public:
        void captureImageDidFinish(const std::shared_ptr<graphics::Image>& image,
                                   const base::Value::Dictionary& metadata, bool savePhoto) override
        {
            images.push_back(image);
            metadatas.push_back(metadata);
            saveFlags.push_back(savePhoto);
        }
        std::vector<std::shared_ptr<graphics::Image>> images;
        std::vector<base::Value::Dictionary> metadatas;
        std::vector<bool> saveFlags;
    };

    // The default screen is the 320 by 568 point, scale 2 profile that most tests lay out against.
    void SetUp() override { useScreen({320, 568}, 2); }
    void TearDown() override
    {
        // The base teardown runs before the profile is restored, so the UI is taken down while the
        // test's screen is still current.
        UiTest::TearDown();
        device::setCurrent(savedProfile);
    }

    // The profile must be current before the base setup runs, so that the window and views built
    // there take the new screen size; each call therefore re-runs that setup.
    void useScreen(base::Size size, double scale)
    {
        device::DeviceProfile profile = savedProfile;
        profile.screen = device::Screen{size, scale};
        device::setCurrent(profile);
        UiTest::SetUp();
    }

    // Pushed and shown, with a photo twice as wide as high.
    void showReview()
    {
        // A 200 by 100 photo scaled to the 320-point width becomes 320 by 160, the height the
        // layout test expects.
        review->capturedImage = solidImage(200, 100, base::Color::rgb(0.2, 0.6, 0.9));
        review->capturedImageMetadata["PixelWidth"] = base::Value(std::int64_t(200));
        review->delegate = opener;
        window->makeKeyAndVisible();
        // The push is not animated; the half-second advance lets the screen appear and lay out
        // before any checks.
        navigation->pushViewController(review, false);
        ui::testing::advance(0.5);
    }

    // Captured when the fixture is constructed, before SetUp changes the current device.
    device::DeviceProfile savedProfile = device::current();
    // This is the navigation root, so popping the review screen brings it back to the top.
    std::shared_ptr<ui::ViewController> first = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create(first);
    std::shared_ptr<CWCameraSegueViewController> review = CWCameraSegueViewController::create();
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(ReviewScreenTest, MasksAndCropSquareFollowTheScreen)
{
    // For each screen the masks leave a 320-point square: 154 + 320 + 94 = 568 and 110 + 320 + 50
    // = 480. The expected square top in the screenshot is twice the top mask, 308 and 220, for
    // both scales.
    const struct {
        base::Size size;
        double scale;
        double top, bottom, squareTop;
    } cases[] = {
        {{320, 568}, 2, 154, 94, 308},
        {{320, 480}, 2, 110, 50, 220},
        {{320, 480}, 1, 110, 50, 220},
    };
    for (const auto& c : cases) {
        // Labels each case by height and scale, for example 5682 for 568 at scale 2.
        SCOPED_TRACE(c.size.height * 10 + c.scale);
        useScreen(c.size, c.scale);
        const auto view = CWCameraSegueView::create(base::Rect({0, 0}, c.size));
        // Turned over in place.
        EXPECT_EQ(view->topStripe()->bounds().size, (base::Size{320, c.top}));
        EXPECT_NEAR(view->topStripe()->center().y, c.top / 2, 1e-9);
        EXPECT_EQ(view->bottomStripe()->frame(), base::Rect(0, c.size.height - c.bottom, 320, c.bottom));
        EXPECT_TRUE(view->topStripe()->isHidden());
        EXPECT_TRUE(view->bottomStripe()->isHidden());
        EXPECT_FALSE(view->isCropModeOn());
        // The square between the masks, doubled for the screenshot.
        EXPECT_EQ(CWCameraSegueViewController::cropSquareInScreenshot(), base::Rect(0, c.squareTop, 640, 640));
    }
}

// On the 568 screen the photo's centre is expected at 314, which is 154 + 320 / 2, the middle of
// the square between the masks.
TEST_F(ReviewScreenTest, PhotoFillsTheWidthCentredBelowTheBar)
{
    window->setRootViewController(navigation);
    showReview();
    const auto& view = review->containerView();
    ASSERT_TRUE(view);
    const auto& imageView = view->imageView();
    EXPECT_EQ(imageView->image(), review->capturedImage);
    EXPECT_EQ(imageView->frame().width(), 320);
    EXPECT_EQ(imageView->frame().height(), 160);
    // The default centre is the resting place that crop-off and the double tap restore.
    EXPECT_EQ(imageView->center().y, 314);
    EXPECT_EQ(imageView->defaultCenter(), imageView->center());

    EXPECT_EQ(view->retakeButton()->titleLabel()->text(), "Retake");
    EXPECT_EQ(view->useButton()->titleLabel()->text(), "Use");
    EXPECT_EQ(view->retakeButton()->frame().minX(), 0);
    EXPECT_EQ(view->useButton()->frame().maxX(), 320);
    EXPECT_EQ(view->useButton()->frame().height(), 50);
    EXPECT_EQ(view->stripeView()->frame(), base::Rect(0, 0, 320, 50));
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
}

TEST_F(ReviewScreenTest, UseHandsThePhotoOverAndRetakeGoesBack)
{
    window->setRootViewController(navigation);
    showReview();
    const auto& view = review->containerView();

    // Without crop mode the whole captured photo and its metadata are passed on, with saving off.
    view->useButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(opener->images.size(), 1u);
    EXPECT_EQ(opener->images[0], review->capturedImage);
    EXPECT_EQ(opener->metadatas[0], review->capturedImageMetadata);
    EXPECT_FALSE(opener->saveFlags[0]);

    // Without anyone to hand it to, Use does nothing and the screen stays.
    review->delegate.reset();
    view->useButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(opener->images.size(), 1u);
    // Use with no delegate must leave the screen on the stack rather than popping it.
    EXPECT_EQ(navigation->topViewController(), review);

    view->retakeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Retake pops with animation, so a second passes before checking the stack and status bar.
    ui::testing::advance(1);
    EXPECT_EQ(navigation->topViewController(), first);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
}

TEST_F(ReviewScreenTest, CropModeHandsOverTheSquareAndResetsThePhotoWhenOff)
{
    window->setRootViewController(navigation);
    showReview();
    const auto& view = review->containerView();
    const auto& imageView = view->imageView();
    const auto crop = view->cropButton();
    // The 30-point button is centred across the 320-point bar: (320 - 30) / 2 = 145.
    EXPECT_EQ(crop->frame(), base::Rect(145, 15, 30, 30));

    crop->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(crop->isSelected());
    EXPECT_TRUE(view->isCropModeOn());
    EXPECT_FALSE(view->topStripe()->isHidden());
    EXPECT_FALSE(view->bottomStripe()->isHidden());
    EXPECT_TRUE(imageView->isGesturesEnabled());

    // A pinch outwards grows the photo while gestures are on.
    ASSERT_TRUE(ui::testing::pinch(*imageView, {160, 80}, 60, 120));
    ui::testing::advance(0.1);
    EXPECT_GT(imageView->transform().scaleX(), 1.5);

    view->useButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(opener->images.size(), 1u);
    ASSERT_TRUE(opener->images[0]);
    // In crop mode the hand-over is the 640 by 640 square, matching the crop rectangle in the
    // screenshot rather than the 200 by 100 photo.
    EXPECT_EQ(opener->images[0]->size(), (base::Size{640, 640}));
    EXPECT_EQ(opener->metadatas[0], review->capturedImageMetadata);

    // Turning crop off must also undo any zoom or move, so the photo returns to its default centre
    // with an identity transform.
    crop->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(view->isCropModeOn());
    EXPECT_TRUE(view->topStripe()->isHidden());
    EXPECT_FALSE(imageView->isGesturesEnabled());
    EXPECT_TRUE(imageView->transform().isIdentity());
    EXPECT_EQ(imageView->center(), imageView->defaultCenter());

    // With gestures off a pinch leaves the photo alone.
    ASSERT_TRUE(ui::testing::pinch(*imageView, {160, 80}, 60, 120));
    ui::testing::advance(0.1);
    EXPECT_TRUE(imageView->transform().isIdentity());
}

TEST_F(ReviewScreenTest, ADoubleTapPutsTheMovedPhotoBack)
{
    window->setRootViewController(navigation);
    showReview();
    const auto& imageView = review->containerView()->imageView();
    // Where a pan and a pinch in crop mode leave it.
    imageView->layer()->setAnchorPoint({0.25, 0.5});
    imageView->setCenter({120, 300});
    imageView->setTransform(base::AffineTransform::makeScale(1.5, 1.5));

    // A double tap at the photo's current centre must reset the anchor to the middle as well as
    // the position and scale.
    ASSERT_TRUE(ui::testing::tap(*window, {120, 300}, 2));
    ui::testing::advance(0.1);
    EXPECT_EQ(imageView->center(), imageView->defaultCenter());
    EXPECT_EQ(imageView->layer()->anchorPoint(), (base::Point{0.5, 0.5}));
    EXPECT_TRUE(imageView->transform().isIdentity());
}

}  // namespace
