/*
 * Checks how touches on the camera view become focus and exposure requests to the fake owner, and
 * how the markers drawn for them appear and go. One finger on the back camera steers focus, and on
 * the front camera exposure. Two fingers on the back camera steer both and enter a continuous
 * mode, which later touches either steer again or leave. Each test reads the recorded requests and
 * points, and checks a marker by whether it still hangs from the preview layer.
 */
#include <gtest/gtest.h>

#include "CameraScreenFixture.h"

namespace {

using Requests = std::vector<std::string>;
using Points = std::vector<base::Point>;

class CustomCameraTouchTest : public CameraScreenTest {
protected:
    // A marker counts as shown only while its layer sits directly under the preview layer. Taking
    // it off detaches the layer, so this turns false even while the test still holds the marker
    // object.
    bool onScreen(const std::shared_ptr<ui::Button>& marker) const
    {
        return marker->layer()->superlayer() == camera->previewLayer();
    }
};

TEST_F(CustomCameraTouchTest, OneFingerOnTheBackCameraSteersFocus)
{
    ASSERT_TRUE(ui::testing::touchDown(*camera, 1, {100, 200}));
    ASSERT_TRUE(ui::testing::touchMove(*camera, 1, {120, 220}));
    ASSERT_TRUE(ui::testing::touchUp(*camera, 1, {120, 220}));
    // Down, move and up each send one focus request, and the release repeats the last point.
    EXPECT_EQ(delegate->requests, (Requests{"focus", "focus", "focus"}));
    // Photo mode: the preview sits 30 points up, so the point moves down by as much.
    EXPECT_EQ(delegate->focusPoints, (Points{{100, 230}, {120, 250}, {120, 250}}));
    const auto marker = camera->focusBox();
    // The marker sits at the last shifted point, touch (120, 220) plus 30 down, not at the raw
    // touch.
    EXPECT_EQ(marker->center(), (base::Point{120, 250}));
    EXPECT_EQ(marker->alpha(), 1);
    // At 1.4 s the marker is still attached and by 1.6 s it is gone, so it is taken off between
    // the two.
    ui::testing::advance(1.4);
    EXPECT_TRUE(onScreen(marker));
    ui::testing::advance(0.2);
    EXPECT_FALSE(onScreen(marker));
    EXPECT_NE(camera->focusBox(), marker);  // the next drawing builds a fresh one
}

TEST_F(CustomCameraTouchTest, VideoModeSendsTheTouchAsItIs)
{
    enterVideoMode();
    delegate->clear();
    // A tap is a down and an up, hence two equal points, and in video mode they carry no 30-point
    // shift.
    ASSERT_TRUE(ui::testing::tap(*camera, {100, 200}));
    EXPECT_EQ(delegate->focusPoints, (Points{{100, 200}, {100, 200}}));
}

TEST_F(CustomCameraTouchTest, OneFingerOnTheFrontCameraSteersExposure)
{
    delegate->frontCamera = true;
    ASSERT_TRUE(ui::testing::touchDown(*camera, 1, {100, 200}));
    ASSERT_TRUE(ui::testing::touchMove(*camera, 1, {110, 210}));
    ASSERT_TRUE(ui::testing::touchUp(*camera, 1, {110, 210}));
    // The down asks to expose with removal, the move asks for plain exposure, and the up sends
    // nothing. Both points carry the 30-point shift.
    EXPECT_EQ(delegate->requests, (Requests{"exposeAndRemove YES", "expose"}));
    EXPECT_EQ(delegate->exposurePoints, (Points{{100, 230}, {110, 240}}));
    // On the front camera the exposure marker hides by itself.
    const auto marker = camera->exposeBox();
    ui::testing::advance(1.6);
    EXPECT_FALSE(onScreen(marker));
}

TEST_F(CustomCameraTouchTest, TwoFingersEnterContinuousModeWhichOutlivesThem)
{
    // In a two-finger tap, the first down asks for focus and the second asks for exposure. Lifting
    // sends one more focus, after which neither finger is tracked any more.
    ASSERT_TRUE(ui::testing::tap(*camera, {180, 300}, 1, 2));
    EXPECT_TRUE(camera->inContinuousFocusExposeMode());
    EXPECT_EQ(delegate->requests, (Requests{"focus", "expose", "focus"}));
    ASSERT_EQ(delegate->exposurePoints.size(), 1u);
    // The first finger steers focus, the last exposure.
    EXPECT_LT(delegate->focusPoints.front().x, delegate->exposurePoints.front().x);
    EXPECT_FALSE(camera->focusTouch() || camera->exposureTouch());

    const auto focusMarker = camera->focusBox(), exposureMarker = camera->exposeBox();
    // Three seconds is past the 1.6 s in which a single marker goes, yet both are still attached,
    // so in continuous mode they stay.
    ui::testing::advance(3);
    EXPECT_TRUE(onScreen(focusMarker));
    EXPECT_TRUE(onScreen(exposureMarker));

    // A finger on the focus marker steers it again.
    delegate->clear();
    // A marker centre lies 30 points below the touch that placed it, so the finger goes 30 up to
    // land on the focus marker.
    const base::Point onFocus{focusMarker->center().x, focusMarker->center().y - 30};
    ASSERT_TRUE(ui::testing::touchDown(*camera, 1, onFocus));
    ASSERT_TRUE(ui::testing::touchMove(*camera, 1, {onFocus.x + 5, onFocus.y}));
    ASSERT_TRUE(ui::testing::touchUp(*camera, 1, {onFocus.x + 5, onFocus.y}));
    EXPECT_EQ(delegate->requests, (Requests{"focus", "focus"}));
    EXPECT_TRUE(camera->inContinuousFocusExposeMode());

    // A touch away from both markers leaves the mode, removes them and sends nothing.
    delegate->clear();
    ASSERT_TRUE(ui::testing::tap(*camera, {40, 450}));
    EXPECT_FALSE(camera->inContinuousFocusExposeMode());
    EXPECT_FALSE(onScreen(focusMarker));
    EXPECT_FALSE(onScreen(exposureMarker));
    EXPECT_TRUE(delegate->requests.empty());
}

TEST_F(CustomCameraTouchTest, LiftingOneOfTwoFingersEndsBothSteerings)
{
    ASSERT_TRUE(ui::testing::touchDown(*camera, 1, {100, 200}));
    ASSERT_TRUE(ui::testing::touchDown(*camera, 2, {250, 300}));
    // Each finger's down sends focus, and the second finger's down also sends exposure, shifted to
    // (250, 330).
    EXPECT_EQ(delegate->requests, (Requests{"focus", "focus", "expose"}));
    EXPECT_EQ(delegate->exposurePoints, (Points{{250, 330}}));
    ASSERT_TRUE(ui::testing::touchUp(*camera, 2, {250, 300}));
    // Lifting the second finger adds a third focus request and no exposure request.
    EXPECT_EQ(delegate->count("focus"), 3);
    delegate->clear();
    // With both steerings ended, the finger still down is ignored when it moves and lifts.
    ASSERT_TRUE(ui::testing::touchMove(*camera, 1, {130, 200}));
    ASSERT_TRUE(ui::testing::touchUp(*camera, 1, {130, 200}));
    EXPECT_TRUE(delegate->requests.empty());
}

TEST_F(CustomCameraTouchTest, TwoFingersOnTheFrontCameraSendNothing)
{
    delegate->frontCamera = true;
    ASSERT_TRUE(ui::testing::tap(*camera, {180, 300}, 1, 2));
    // On the front camera, neither a two-finger tap nor a two-finger drag reaches the owner.
    ASSERT_TRUE(ui::testing::drag(*camera, {180, 300}, {200, 320}, 0.25, 2));
    EXPECT_TRUE(delegate->requests.empty());
    EXPECT_FALSE(camera->inContinuousFocusExposeMode());
}

TEST_F(CustomCameraTouchTest, CameraSwitchLeavesContinuousMode)
{
    ASSERT_TRUE(ui::testing::tap(*camera, {180, 300}, 1, 2));
    const auto focusMarker = camera->focusBox(), exposureMarker = camera->exposeBox();
    // Switching camera drops the mode and detaches both markers.
    tapOn(*camera->rotateButton());
    EXPECT_FALSE(camera->inContinuousFocusExposeMode());
    EXPECT_FALSE(onScreen(focusMarker));
    EXPECT_FALSE(onScreen(exposureMarker));
}

TEST_F(CustomCameraTouchTest, FlashedExposureMarkerGoesAfterItsTime)
{
    camera->flashExposeBoxAtPointOfInterest({160, 300});
    const auto marker = camera->exposeBox();
    // A flashed marker is centred on the given point with no shift, and it goes between 1.4 and
    // 1.6 s, as the focus marker does.
    EXPECT_EQ(marker->center(), (base::Point{160, 300}));
    EXPECT_EQ(marker->frame().size, (base::Size{78, 78}));
    ui::testing::advance(1.4);
    EXPECT_TRUE(onScreen(marker));
    ui::testing::advance(0.2);
    EXPECT_FALSE(onScreen(marker));
}

}  // namespace
