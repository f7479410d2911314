/*
 * Drives one camera view through its fixture-built interface and checks layout, gestures and
 * controls against a fake delegate that records each request as a string. The fixture rebuilds the
 * view whenever a test needs another setting, always in the same order: delegate set, options set,
 * interface built, view placed in the window, clock advanced. Touch points are given in view
 * coordinates, and because the preview starts 65 points down the delegate receives y less 65. Zoom
 * keeps a current scale clamped between 1 and 3, and each pinch starts from the scale where the
 * last one ended.
 */
#include <gtest/gtest.h>

#include "FakeCameraViewDelegate.h"
#include "camera/CWCameraView.h"
#include "foundation/ScopedEnvironment.h"
#include "ui/Screen.h"
#include "ui/UiFixture.h"

namespace {

using Requests = std::vector<std::string>;

// The plain camera view with its default interface, its preview where a view
// made with a capture session shows it (65 points down, 430 high).
class CWCameraViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A fresh fake for each test, so changes a test makes to hasFocus, maxScale or
        // takesOptions never carry over.
        delegate = std::make_shared<FakeCameraViewDelegate>();
        build(false);
    }

    void build(bool hideLibraryButton)
    {
        // Rebuilding takes the earlier view out of the window first, so a test that calls build
        // again leaves only one camera view there.
        if (view)
            view->removeFromSuperview();
        view = CWCameraView::initWithFrame(ui::Screen::bounds());
        // Every touch test below converts through this frame: a tap at y 200 reaches the delegate
        // at y 135.
        view->previewLayer()->setFrame(CWCameraView::previewRectangle());
        view->setDelegate(delegate);
        // The delegate and the hide flag are set before defaultInterface fills the bars; with the
        // flag set the bottom bar holds only the trigger and close buttons.
        view->setHideLibraryButton(hideLibraryButton);
        view->defaultInterface();
        window->addSubview(view);
        // Half a second lets pending animations and queued work run before a test looks at the
        // view.
        ui::testing::advance(0.5);
    }

    void TearDown() override
    {
        view->removeFromSuperview();
        UiTest::TearDown();
    }

    void pinch(double from, double to)
    {
        // {160, 280} lies inside the preview (y 65 to 495); from and to are the finger spreads at
        // start and end, so their ratio is the zoom factor.
        ASSERT_TRUE(ui::testing::pinch(*view, {160, 280}, from, to));
        ui::testing::advance(0.1);
    }

    std::shared_ptr<FakeCameraViewDelegate> delegate;
    std::shared_ptr<CWCameraView> view;
};

TEST_F(CWCameraViewTest, DefaultInterfaceIsLaidOutOverThePreview)
{
    // The preview is 320 wide on a 375-wide screen, while the top bar (y 0 to 65) and bottom bar
    // (y 495 to 667) span the full width and meet it exactly above and below.
    EXPECT_EQ(CWCameraView::previewRectangle(), base::Rect(0, 65, 320, 430));
    EXPECT_EQ(view->topContainerBar()->frame(), base::Rect(0, 0, 375, 65));
    EXPECT_EQ(view->bottomContainerBar()->frame(), base::Rect(0, 495, 375, 172));
    EXPECT_EQ(view->flashButton()->frame(), base::Rect(320, 17.5, 30, 30));
    EXPECT_EQ(view->gridButton()->center(), (base::Point{187.5, 32.5}));
    EXPECT_EQ(view->triggerButton()->center(), (base::Point{187.5, 86}));
    EXPECT_EQ(view->closeButton()->frame(), base::Rect(25, 71, 30, 30));
    EXPECT_EQ(view->photoLibraryButton()->frame(), base::Rect(316, 64, 44, 44));
    EXPECT_EQ(view->focusBox()->superlayer(), view->previewLayer());
    EXPECT_EQ(view->focusBox()->opacity(), 0);
    EXPECT_EQ(view->exposeBox()->bounds().size, (base::Size{110, 110}));
    EXPECT_EQ(view->scaleNum(), 1.0);
    // Trigger, close and library buttons; the rebuild below with the library button hidden drops
    // the library one.
    EXPECT_EQ(view->bottomContainerBar()->subviews().size(), 3u);

    build(true);
    EXPECT_EQ(view->bottomContainerBar()->subviews(),
              (std::vector<std::shared_ptr<ui::View>>{view->triggerButton(), view->closeButton()}));
}

TEST_F(CWCameraViewTest, TapsFocusAndExposeOnlyOnThePreview)
{
    ASSERT_TRUE(ui::testing::tap(*view, {100, 30}));  // on the top bar
    ui::testing::advance(0.5);
    EXPECT_TRUE(delegate->requests.empty());

    // 200 on screen becomes 135 in the preview because the preview starts 65 points down; x is
    // unchanged because the preview starts at x 0.
    ASSERT_TRUE(ui::testing::tap(*view, {100, 200}));
    ui::testing::advance(0.5);
    EXPECT_EQ(delegate->requests, Requests{"focus"});
    EXPECT_EQ(delegate->focusPoints, (std::vector<base::Point>{{100, 135}}));
    // The box jumps to the point and shrinks as it fades.
    EXPECT_EQ(view->focusBox()->position(), (base::Point{100, 135}));

    delegate->clear();
    // Two taps make a double tap, which asks for exposure instead of focus; the earlier focus
    // request was cleared, so only this one shows.
    ASSERT_TRUE(ui::testing::tap(*view, {120, 300}, 2));
    ui::testing::advance(0.5);
    EXPECT_EQ(delegate->requests, Requests{"expose"});
}

TEST_F(CWCameraViewTest, BoxStillAnimatingStaysUnlessRemoved)
{
    // false lets a box that is still animating keep its place; true removes the running animation
    // first, so the box moves.
    view->drawFocusBoxAtPointOfInterest({50, 50}, false);
    ui::testing::advance(0.2);
    // 0.2 seconds into the fade the box is about three quarters opaque.
    EXPECT_NEAR(view->focusBox()->presentationState().opacity, 0.75, 0.03);
    view->drawFocusBoxAtPointOfInterest({90, 90}, false);
    EXPECT_EQ(view->focusBox()->position(), (base::Point{50, 50}));
    view->drawFocusBoxAtPointOfInterest({90, 90}, true);
    EXPECT_EQ(view->focusBox()->position(), (base::Point{90, 90}));
    // The restarted animation has finished within the next 0.9 seconds.
    ui::testing::advance(0.9);
    EXPECT_FALSE(view->focusBox()->hasAnimations());
}

TEST_F(CWCameraViewTest, PinchZoomsBetweenOneAndThreeFromWhereTheLastEnded)
{
    // A spread doubling from 50 to 100 gives a scale near 2, and when the pinch ends the previous
    // scale takes that value.
    pinch(50, 100);
    EXPECT_NEAR(view->scaleNum(), 2, 0.1);
    EXPECT_NEAR(view->preScaleNum(), view->scaleNum(), 1e-9);
    EXPECT_NEAR(view->previewLayer()->transform().scaleX(), view->scaleNum(), 1e-9);
    // From 2, a fivefold spread would give 10, clamped to 3; then from 3, a tenfold narrowing
    // would give 0.3, clamped to 1.
    pinch(40, 200);
    EXPECT_EQ(view->scaleNum(), 3);
    pinch(200, 20);
    EXPECT_EQ(view->scaleNum(), 1);
    // The delegate was told the clamped 3, written with two decimals.
    EXPECT_TRUE(delegate->sent("scale 3.00"));

    // A finger on the bottom bar: no zoom at all.
    delegate->clear();
    // y 560 is on the bottom bar (495 to 667), outside the preview.
    ASSERT_TRUE(ui::testing::pinch(*view, {160, 560}, 20, 80));
    EXPECT_TRUE(delegate->requests.empty());
    EXPECT_EQ(view->scaleNum(), 1);

    // Without a largest zoom the capture hears of it but the preview stays.
    delegate->maxScale.reset();
    pinch(50, 100);
    EXPECT_FALSE(delegate->requests.empty());
    EXPECT_NEAR(view->previewLayer()->transform().scaleX(), 1, 1e-9);

    // Called directly, the shown scale is clamped to 3 while the previous scale keeps the raw 5.
    view->pinchCameraViewWithScalNum(5);
    EXPECT_EQ(view->scaleNum(), 3);
    EXPECT_EQ(view->preScaleNum(), 5);
}

TEST_F(CWCameraViewTest, DragFocusesWhereTheFingerLeavesUnlessTheCameraCannot)
{
    ASSERT_TRUE(ui::testing::drag(*view, {100, 200}, {160, 260}));
    ui::testing::advance(0.5);
    ASSERT_FALSE(delegate->focusPoints.empty());
    EXPECT_EQ(delegate->focusPoints.back(), (base::Point{160, 195}));

    delegate->clear();
    delegate->hasFocus = false;
    ASSERT_TRUE(ui::testing::drag(*view, {100, 200}, {160, 260}));
    ui::testing::advance(0.5);
    EXPECT_TRUE(delegate->focusPoints.empty());
}

TEST_F(CWCameraViewTest, ControlsSendTheirRequests)
{
    // The grid button is tapped twice so both of its requests appear; each tap lands on the centre
    // of the button's own bounds.
    for (const auto& button : {view->gridButton(), view->gridButton(), view->triggerButton(), view->closeButton(),
                               view->photoLibraryButton(), view->flashButton()}) {
        ASSERT_TRUE(ui::testing::tap(*button, {button->bounds().midX(), button->bounds().midY()}));
        ui::testing::advance(0.5);
    }
    EXPECT_EQ(delegate->requests, (Requests{"grid NO", "grid YES", "photo", "close", "openLibrary", "flash 1"}));

    // The front camera turns the flash off and disables it; the back camera enables it again.
    delegate->clear();
    view->changeCamera(*view->cameraButton());
    EXPECT_EQ(delegate->requests, (Requests{"flash 0", "switchCamera"}));
    EXPECT_FALSE(view->flashButton()->isSelected());
    EXPECT_FALSE(view->flashButton()->isEnabled());
    view->changeCamera(*view->cameraButton());
    EXPECT_TRUE(view->flashButton()->isEnabled());
    EXPECT_FALSE(view->flashButton()->isSelected());

    // An owner that takes neither grid nor flash leaves both buttons as they are.
    delegate->takesOptions = false;
    view->addGridToCameraAction(*view->gridButton());
    view->flashTriggerAction(*view->flashButton());
    EXPECT_FALSE(view->gridButton()->isSelected());
    EXPECT_FALSE(view->flashButton()->isSelected());
}

TEST_F(CWCameraViewTest, DeniedLibraryLeavesTheThumbnailEmptyButItStillOpens)
{
    testsupport::ScopedEnvironment environment;
    // Set before rebuilding, so the new view meets the denied permission while it builds its
    // interface; its thumbnail then has no image for the normal state.
    environment.set("KADRIX_PHOTOS_PERMISSION", "denied");
    build(false);
    EXPECT_FALSE(view->photoLibraryButton()->backgroundImageForState(ui::ControlStateNormal));
    // Opening the library does not wait on the permission here: the request is still sent.
    view->libraryAction();
    EXPECT_EQ(delegate->requests, Requests{"openLibrary"});
}

}  // namespace
