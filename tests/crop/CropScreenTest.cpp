/*
 * Drives the crop screen through its view controller: the photo is fitted into the crop view,
 * drags on the cropper resize the crop rectangle from corners and sides or move the photo, pinches
 * zoom, and the done, cancel and ratio choices reach their handlers. Each fixture test hosts a
 * fresh controller in the test window with a 300 x 200 photo of known colours, so touch points
 * follow from the fitted rectangle kBase and the cropped pixels can be checked by colour. Time is
 * advanced after setup and after each gesture so that layout and gesture handling finish before
 * state is read.
 */
#include <gtest/gtest.h>

#include <optional>

#include "crop/TQImageCropperOverlayView.h"
#include "crop/TQImageCropperView.h"
#include "crop/TQImageCropperViewController.h"
#include "graphics/Bitmap.h"
#include "ui/ActionSheet.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/UiFixture.h"

namespace {

void expectRectNear(const base::Rect& actual, const base::Rect& expected, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << base::describe(actual);
}

// Left half red, right half blue, a green band across the lower quarter.
std::shared_ptr<graphics::Image> quarteredPhoto(int width, int height)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            // For 300 x 200 the band covers bitmap rows 150 to 199 and the red-blue split falls at
            // column 150.
            const bool band = y >= height * 3 / 4;
            p[0] = !band && x < width / 2 ? 255 : 0;
            p[1] = band ? 255 : 0;
            p[2] = !band && x >= width / 2 ? 255 : 0;
            p[3] = 255;
        }
    return graphics::Image::create(bitmap, 1);
}

// The crop screen on the default phone (crop view 375 x 559 points, 80 points
// down); a 300 x 200 photo fits unshrunk at (37.5, 179.5) in the crop view.
class CropScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        photo = quarteredPhoto(300, 200);
        controller = TQImageCropperViewController::initWithImage(photo);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        // Advancing time lets the controller lay out its views before the cropper is fetched;
        // ASSERT_TRUE in SetUp ends the test if there is no cropper.
        ui::testing::advance(0.1);
        cropper = controller->imageCropperView();
        ASSERT_TRUE(cropper);
    }

    base::Rect clearRect() const { return cropper->overlayView()->clearRect(); }

    // Drags from a point by an offset in cropper coordinates, then lets time pass so the cropper
    // has handled the whole gesture before the test reads state.
    void drag(base::Point from, base::Point by)
    {
        ASSERT_TRUE(ui::testing::drag(*cropper, from, {from.x + by.x, from.y + by.y}));
        ui::testing::advance(0.1);
    }

    std::shared_ptr<graphics::Image> photo;
    std::shared_ptr<TQImageCropperViewController> controller;
    std::shared_ptr<TQImageCropperView> cropper;
    // The fitted photo: (375 - 300) / 2 = 37.5 across and (559 - 200) / 2 = 179.5 down.
    const base::Rect kBase{37.5, 179.5, 300, 200};
};

TEST_F(CropScreenTest, PhotoIsFittedWithRoomOnEverySideAndBroughtUpToFortyPoints)
{
    EXPECT_EQ(cropper->frame(), base::Rect(0, TQImageCropperViewController::kCropViewTop, 375, 559));
    expectRectNear(cropper->baseRect(), kBase);
    // 1000 x 500 is limited by width to 375 - 40 = 335, so 167.5 high; 300 x 2000 by height to 559
    // - 40 = 519, so 300 * 519 / 2000 = 77.85 wide; 2000 x 10 first fits to 335 wide and then has
    // its short side raised to 40, which makes it 8000 x 40.
    const struct {
        int width, height;
        base::Size fitted;
    } cases[] = {
        {20, 10, {80, 40}},           // too small: up to 40 on the short side
        {300, 200, {300, 200}},       // never enlarged
        {1000, 500, {335, 167.5}},    // 20 points left and right
        {300, 2000, {77.85, 519}},    // 20 points above and below
        {2000, 10, {8000, 40}},       // raising the short side last may pass the view
    };
    for (const auto& c : cases) {
        const base::Size fitted = cropper->getImageSizeForPreview(*solidImage(c.width, c.height, base::Color::white()));
        EXPECT_NEAR(fitted.width, c.fitted.width, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(fitted.height, c.fitted.height, 0.01) << c.width << "x" << c.height;
    }
}

TEST_F(CropScreenTest, DoneWithoutGestureGivesTheWholePhoto)
{
    std::optional<base::Rect> given;
    std::shared_ptr<graphics::Image> cropped;
    controller->setDoneHandler([&](std::shared_ptr<graphics::Image> image, const base::Rect& rect) {
        cropped = std::move(image);
        given = rect;
    });
    // With no gesture the done handler gets the whole photo: the rectangle is in fractions of the
    // photo, (0, 0, 1, 1), and the image keeps its 300 x 200 pixels at scale 1.
    controller->doneAction();
    ASSERT_TRUE(given && cropped);
    expectRectNear(*given, {0, 0, 1, 1});
    EXPECT_EQ(cropped->pixelWidth(), 300);
    EXPECT_EQ(cropped->pixelHeight(), 200);
    EXPECT_EQ(cropped->scale(), 1);
}

TEST_F(CropScreenTest, CornersAndSidesResizeWithinThePhotoAndTheFittedRectangle)
{
    const double left = kBase.minX(), right = kBase.maxX(), top = kBase.minY(), bottom = kBase.maxY();
    const double midX = kBase.midX(), midY = kBase.midY();
    // Corner drags start 5 points inside the corner, within its touch zone; sides dragged outward
    // stay at kBase because the rectangle cannot leave the fitted photo.
    const struct {
        const char* name;
        base::Point start, by;
        base::Rect expected;
    } cases[] = {
        {"right side in", {right, midY}, {-100, 0}, {left, top, 200, 200}},
        {"top side down", {midX, top}, {0, 100}, {left, top + 100, 300, 100}},
        {"bottom-right corner in", {right - 5, bottom - 5}, {-100, -50}, {left, top, 200, 150}},
        {"top-left corner in", {left + 5, top + 5}, {50, 20}, {left + 50, top + 20, 250, 180}},
        {"left side out of the fitted rectangle", {left, midY}, {-30, 0}, kBase},
        {"top side out of the fitted rectangle", {midX, top}, {0, -30}, kBase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset cropper, so the rectangles do not build on one another.
        cropper->reset();
        drag(c.start, c.by);
        EXPECT_TRUE(cropper->isPanningOverlayView());
        expectRectNear(clearRect(), c.expected);
    }
}

TEST_F(CropScreenTest, ASideStopsBeforeTheRectangleIsNarrowerThanFortyPoints)
{
    // Moving the left side right by 290 would leave 10 points; it stops at no less than
    // kMinimumSide and under 80 while the right side stays. Raising the bottom by 190 of the 200
    // stops the same way with the top fixed.
    drag({kBase.minX(), kBase.midY()}, {290, 0});
    EXPECT_GE(clearRect().width(), TQImageCropperView::kMinimumSide);
    EXPECT_LT(clearRect().width(), 80);
    EXPECT_DOUBLE_EQ(clearRect().maxX(), kBase.maxX());
    drag({kBase.midX(), kBase.maxY()}, {0, -190});
    EXPECT_GE(clearRect().height(), TQImageCropperView::kMinimumSide);
    EXPECT_DOUBLE_EQ(clearRect().minY(), kBase.minY());
}

TEST_F(CropScreenTest, PanningModeByZoneInOrder)
{
    const auto& overlay = *cropper->overlayView();
    // The left, right, top and bottom sides give 1, 2, 4 and 8, and each corner gives the sum of
    // its two sides, e.g. top-left 5 = 1 + 4. The top zone still catches a point 14 points above
    // the side, the left zone misses one 16 points out, and the interior gives 0, which moves the
    // photo.
    const struct {
        base::Point point;
        unsigned mode;
    } cases[] = {
        {{kBase.minX(), kBase.minY()}, 5},   {{kBase.maxX(), kBase.minY()}, 6},
        {{kBase.minX(), kBase.maxY()}, 9},   {{kBase.maxX(), kBase.maxY()}, 10},
        {{kBase.midX(), kBase.minY()}, 4},   {{kBase.maxX(), kBase.midY()}, 2},
        {{kBase.midX(), kBase.maxY()}, 8},   {{kBase.minX(), kBase.midY()}, 1},
        {{kBase.midX() - 14, kBase.minY() - 14}, 4}, {{kBase.midX(), kBase.midY()}, 0},
        {{kBase.minX() - 16, kBase.midY()}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cropper->getOverlayViewPanningModeByPoint(c.point), c.mode) << base::describe(c.point);
        // The overlay's own hit tests must agree: a point is in a corner or edge exactly when its
        // mode is not 0.
        EXPECT_EQ(overlay.isCornerContainsPoint(c.point) || overlay.isEdgeContainsPoint(c.point), c.mode != 0);
    }
}

TEST_F(CropScreenTest, MovingThePhotoIsUndoneOnlyOnTheAxisThatWouldLeaveTheCrop)
{
    // A crop rectangle 100 points in from the right and the bottom leaves room to move the photo right and down.
    drag({kBase.maxX() - 5, kBase.maxY() - 5}, {-100, -100});
    ASSERT_NEAR(clearRect().width(), 200, 0.01);
    // The drag starts 60 points inside the crop, clear of every zone, so it moves the photo: 40
    // left fits in the 100 points spare on the right, but 300 up would lift the photo's bottom
    // past the crop's, which is only 100 points higher, so the vertical part is held back.
    drag({kBase.minX() + 60, kBase.minY() + 60}, {-40, -300});
    EXPECT_FALSE(cropper->isPanningOverlayView());
    const base::Rect moved = cropper->imageView()->frame();
    EXPECT_NEAR(moved.minX(), kBase.minX() - 40, 0.01);
    EXPECT_GE(moved.maxY(), clearRect().maxY()) << "the photo's bottom may not pass the crop's";
    EXPECT_LT(moved.maxY(), clearRect().maxY() + 25);
    // Moving right by 60 would put the photo's left edge 20 points inside the crop, so it stops at
    // the crop's left edge.
    drag({kBase.minX() + 60, kBase.minY() + 60}, {60, 0});
    EXPECT_NEAR(cropper->imageView()->frame().minX(), clearRect().minX(), 0.5) << "stops at the crop's left edge";
}

TEST_F(CropScreenTest, PinchZoomsAboutThePhotoCentreAndNeverBelowTheFittedSize)
{
    const base::Point centre = kBase.center();
    // Pinching at the photo's centre from 100 to 200 points apart doubles the scale; the photo
    // grows about its centre while the crop stays at kBase, so the crop covers half the photo's
    // width, centred, from 0.25.
    ASSERT_TRUE(ui::testing::pinch(*cropper, centre, 100, 200));
    ui::testing::advance(0.1);
    EXPECT_NEAR(cropper->currentScale(), 2, 0.05);
    const base::Rect zoomed = cropper->imageView()->frame();
    EXPECT_NEAR(zoomed.midX(), centre.x, 0.01);
    EXPECT_NEAR(zoomed.width(), 300 * cropper->currentScale(), 0.01);
    expectRectNear(clearRect(), kBase);
    const base::Rect fraction = cropper->cropRect();
    EXPECT_NEAR(fraction.width(), 1 / cropper->currentScale(), 0.01);
    EXPECT_NEAR(fraction.minX(), (1 - fraction.width()) / 2, 0.01);

    // Pinching to a quarter of the spread would bring the scale to 0.5; it is held at 1 or more,
    // and the photo still contains the crop.
    ASSERT_TRUE(ui::testing::pinch(*cropper, centre, 200, 50));
    ui::testing::advance(0.1);
    EXPECT_GE(cropper->currentScale(), 1);
    EXPECT_TRUE(cropper->imageView()->frame().contains(clearRect()));

    // setCurrentScale is clamped the same way, to 1.
    cropper->setCurrentScale(0.5);
    EXPECT_EQ(cropper->currentScale(), 1);
}

TEST_F(CropScreenTest, EditedImageHoldsThePixelsOfTheChosenRectangle)
{
    // The right half's lower part: blue above the green band.
    drag({kBase.minX() + 5, kBase.minY() + 5}, {150, 100});
    // Dragging the top-left corner by (150, 100) leaves a 150 x 100 rectangle at the photo's lower
    // right, which in fractions measured from the top-left is (0.5, 0.5, 0.5, 0.5).
    expectRectNear(cropper->cropRect(), {0.5, 0.5, 0.5, 0.5});
    const auto cropped = cropper->editedImage();
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->pixelWidth(), 150);
    EXPECT_EQ(cropped->pixelHeight(), 100);
    // The crop covers bitmap columns 150 to 299 and rows 100 to 199, so the band starts at its row
    // 50 and its column 1 is already in the blue half.
    expectColorNear(ui::testing::colorAt(*cropped, {75, 10}), base::Color::rgb(0, 0, 1));
    expectColorNear(ui::testing::colorAt(*cropped, {75, 90}), base::Color::rgb(0, 1, 0));
    expectColorNear(ui::testing::colorAt(*cropped, {1, 40}), base::Color::rgb(0, 0, 1));
}

TEST_F(CropScreenTest, ConstrainShrinksToTheRatioAtTheSameOrigin)
{
    controller->actionSheetClickedButtonAtIndex(*ui::ActionSheet::create({}, {}, "Cancel", {}, {}), 1);
    // After choosing index 1 the 300 x 200 rectangle at kBase is unchanged.
    expectRectNear(clearRect(), {kBase.minX(), kBase.minY(), 300, 200});
    cropper->overlayView()->setClearRect({10, 10, 300, 300});
    // Both constraints keep the origin (10, 10): 300 x 300 at 16:9 becomes 300 wide and 300 * 9 /
    // 16 = 168.75 high, and 50 x 60 at 3:2 becomes 60 wide and 40 high.
    cropper->setConstrain({16, 9});
    expectRectNear(clearRect(), {10, 10, 300, 168.75});
    cropper->overlayView()->setClearRect({10, 10, 50, 60});
    cropper->setConstrain({3, 2});
    expectRectNear(clearRect(), {10, 10, 60, 40});
    cropper->overlayView()->setClearRect({10, 10, 300, 300});
    // Index 4 leaves the 300 x 300 rectangle as it is.
    controller->actionSheetClickedButtonAtIndex(*ui::ActionSheet::create({}, {}, "Cancel", {}, {}), 4);
    expectRectNear(clearRect(), {10, 10, 300, 300});
}

TEST_F(CropScreenTest, DoneAndCancelButtonsCallTheirHandlers)
{
    int done = 0, cancelled = 0;
    controller->setDoneHandler([&](std::shared_ptr<graphics::Image>, const base::Rect&) { ++done; });
    controller->setCancelHandler([&] { ++cancelled; });
    const double width = ui::Screen::bounds().width();
    // Both taps are 38 points down, one 22 points into the last 60 points of the width and one 40
    // points from the left; each handler must run exactly once.
    ASSERT_TRUE(ui::testing::tap(*controller->view(), {width - 60 + 22, 38}));
    ASSERT_TRUE(ui::testing::tap(*controller->view(), {40, 38}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cancelled, 1);
}

TEST(CropViewWithoutArea, APhotoWithoutWidthOrHeightCountsAsNone)
{
    // Without the fixture the UI layer is set up directly; a photo of zero width or zero height
    // leaves the cropper with no image, no edited image and an empty crop rectangle.
    ui::testing::setUp();
    for (const auto& empty : {solidImage(0, 10, base::Color::white()), solidImage(10, 0, base::Color::white())}) {
        const auto view = TQImageCropperView::create(empty);
        EXPECT_FALSE(view->image());
        EXPECT_FALSE(view->editedImage());
        EXPECT_EQ(view->cropRect(), base::Rect());
    }
}

}  // namespace
