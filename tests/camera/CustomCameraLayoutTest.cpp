#include <gtest/gtest.h>

#include <numbers>

#include "CameraScreenFixture.h"
#include "media/SystemSound.h"

namespace {

using CustomCameraLayoutTest = CameraScreenTest;

std::vector<const ui::View*> pointers(const std::vector<std::shared_ptr<ui::View>>& views)
{
    std::vector<const ui::View*> all;
    for (const auto& view : views)
        all.push_back(view.get());
    return all;
}

TEST_F(CustomCameraLayoutTest, ControlsLieInTheirOrderAndPlaces)
{
    const std::vector<const ui::View*> screen{
        camera->blurView().get(),  camera->topContainerBar().get(), camera->bottomBar().get(),
        camera->bottomContainerBar().get(), camera->squareTop().get(), camera->squareBottom().get(),
        camera->flashButton().get(), camera->rotateButton().get(), camera->grid().get(),
        camera->burstModeCounter().get()};
    EXPECT_EQ(pointers(camera->subviews()), screen);
    const std::vector<const ui::View*> strip{
        camera->cameraButton().get(), camera->circularProgressView().get(), camera->triggerBackground().get(),
        camera->triggerButtonCamera().get(), camera->triggerButtonVideo().get(), camera->videoButton().get(),
        camera->moreButton().get(), camera->squareButton().get(), camera->gridButton().get(),
        camera->geotagButton().get(), camera->wbButton().get(), camera->cancelVideoButton().get(),
        camera->saveVideoButton().get(), camera->photoLibraryButton().get()};
    EXPECT_EQ(pointers(camera->bottomContainerBar()->subviews()), strip);
    // The preview lies under everything, 30 points up in photo mode.
    EXPECT_EQ(camera->layer()->sublayers().front(), camera->previewLayer());
    EXPECT_EQ(camera->previewLayer()->transform(), base::AffineTransform::makeTranslation(0, -30));
    EXPECT_EQ(camera->previewLayer()->contentsGravity(), ui::ContentsGravity::ResizeAspect);

    // A tall screen: masks of 62 and 43 points.
    const struct {
        const char* name;
        base::Rect frame, expected;
    } frames[] = {
        {"top strip", camera->topContainerBar()->frame(), {0, 0, 320, 41}},
        {"bottom strip", camera->bottomContainerBar()->frame(), {0, 565, 570, 102}},
        {"upper mask", camera->squareTop()->frame(), {0, 41, 320, 62}},
        {"lower mask", camera->squareBottom()->frame(), {0, 522, 320, 43}},
        {"grid", camera->grid()->frame(), {0, 41, 320, 524}},
        {"flash", camera->flashButton()->frame(), {167.5, 0.5, 40, 40}},
        {"camera switch", camera->rotateButton()->frame(), {260, 0.5, 40, 40}},
        {"counter", camera->burstModeCounter()->frame(), {167.5, 515, 40, 40}},
        {"trigger", camera->triggerBackground()->frame(), {145, 13.5, 85, 75}},
        {"ring", camera->circularProgressView()->frame(), {151, 14.5, 73, 73}},
        {"white balance", camera->wbButton()->frame(), {515, 30, 45, 42}},
        {"cancel", camera->cancelVideoButton()->frame(), {0, 0, 80, 102}},
        {"next", camera->saveVideoButton()->frame(), {268.5, 11, 80, 80}},
        {"thumbnail", camera->photoLibraryButton()->frame(), {10, 29, 50, 50}},
    };
    for (const auto& f : frames)
        EXPECT_EQ(f.frame, f.expected) << f.name << ": " << base::describe(f.frame);

    // Photo mode at the end of the build: what shows and what waits hidden.
    for (const ui::View* hidden : {(const ui::View*)camera->squareTop().get(), (const ui::View*)camera->grid().get(),
                                   (const ui::View*)camera->burstModeCounter().get(),
                                   (const ui::View*)camera->triggerButtonVideo().get(),
                                   (const ui::View*)camera->cancelVideoButton().get(),
                                   (const ui::View*)camera->saveVideoButton().get(),
                                   (const ui::View*)camera->blurView().get()})
        EXPECT_EQ(hidden->alpha(), 0);
    EXPECT_EQ(camera->triggerButtonCamera()->alpha(), 1);
    EXPECT_EQ(camera->burstModeCounter()->text(), "0");
    EXPECT_FALSE(camera->triggerButtonCamera()->isUserInteractionEnabled());
    EXPECT_FALSE(camera->cloudButton()->superview());
    EXPECT_FALSE(camera->inVideoMode());
    // No recognisers of the plain view: focus and exposure come from touches.
    EXPECT_TRUE(camera->gestureRecognizers().empty());
    saveScreen("camera-photo-mode.png");
}

TEST_F(CustomCameraLayoutTest, HiddenLibraryButtonIsNeverBuiltOrAsked)
{
    auto bare = CustomCamera::initWithFrame(ui::Screen::bounds());
    bare->setHideLibraryButton(true);
    bare->buildInterface();
    for (const auto& view : bare->bottomContainerBar()->subviews())
        EXPECT_NE(view->frame(), base::Rect(10, 29, 50, 50));
    EXPECT_EQ(bare->bottomContainerBar()->subviews().size(), 13u);
}

TEST_F(CustomCameraLayoutTest, ControlsTurnWithTheDeviceButStripsAndTriggerStay)
{
    const struct {
        int orientation;
        double angle;
    } cases[] = {{3, std::numbers::pi / 2}, {4, -std::numbers::pi / 2}, {2, 0}, {1, 0}};
    for (const auto& c : cases) {
        camera->updateInterfaceForOrientation(c.orientation);
        ui::testing::advance(0.3);
        EXPECT_EQ(camera->deviceOrientation(), c.orientation);
        for (const ui::View* turned :
             {(const ui::View*)camera->cameraButton().get(), (const ui::View*)camera->flashButton().get(),
              (const ui::View*)camera->wbButton().get(), (const ui::View*)camera->circularProgressView().get(),
              (const ui::View*)camera->photoLibraryButton().get(), (const ui::View*)camera->saveVideoButton().get()})
            EXPECT_NEAR(turned->transform().rotationAngle(), c.angle, 1e-9) << c.orientation;
        EXPECT_EQ(camera->triggerBackground()->transform(), base::AffineTransform::identity());
        EXPECT_EQ(camera->topContainerBar()->transform(), base::AffineTransform::identity());
    }
}

TEST_F(CustomCameraLayoutTest, ThumbnailHidesToNothingAndGrowsBackTurned)
{
    camera->updateInterfaceForOrientation(3);
    ui::testing::advance(0.3);
    camera->hideLibraryIcon();
    const auto& thumbnail = camera->photoLibraryButton();
    EXPECT_EQ(thumbnail->alpha(), 0);
    // Invisible even when something sets its alpha again: it has no size.
    thumbnail->setAlpha(1);
    EXPECT_NEAR(thumbnail->transform().scaleX(), 0, 1e-9);

    const auto photo = solidImage(40, 40, base::Color::rgb(1, 0, 0));
    camera->updateLibraryWithImage(photo);
    EXPECT_EQ(thumbnail->backgroundImageForState(ui::ControlStateNormal), photo);
    ui::testing::advance(0.2);
    EXPECT_EQ(thumbnail->alpha(), 1);
    EXPECT_NEAR(thumbnail->transform().scaleX(), 1, 1e-9);
    EXPECT_NEAR(thumbnail->transform().rotationAngle(), std::numbers::pi / 2, 1e-9);
}

TEST_F(CustomCameraLayoutTest, EachBurstCountFlashesAnew)
{
    const auto& counter = camera->burstModeCounter();
    camera->updateBurstModeCounterText("1");
    ui::testing::advance(0.15);
    EXPECT_EQ(counter->text(), "1");
    EXPECT_NEAR(counter->alpha(), 0, 1e-9);  // fading out from 0.7
    EXPECT_GT(counter->layer()->presentationState().opacity, 0.5);
    // A count while the earlier one still fades starts its own flash and keeps it.
    camera->updateBurstModeCounterText("2");
    EXPECT_EQ(counter->text(), "2");
    ui::testing::advance(0.1);
    EXPECT_NEAR(counter->layer()->presentationState().opacity, 0.7, 0.01);
    ui::testing::advance(0.5);
    EXPECT_EQ(counter->alpha(), 0);
    EXPECT_NEAR(counter->layer()->presentationState().opacity, 0, 0.01);
}

TEST_F(CustomCameraLayoutTest, SoundsAreLoadedOnceAndLetGoOnUnload)
{
    ASSERT_TRUE(camera->startBurstSound() && camera->burstSound() && camera->endBurstSound());
    const auto first = camera->burstSound();
    // Every appearance loads again: the sounds already there are kept.
    camera->loadSounds();
    EXPECT_EQ(camera->burstSound(), first);
    camera->unloadSounds();
    EXPECT_FALSE(camera->startBurstSound() || camera->burstSound() || camera->endBurstSound());
    EXPECT_FALSE(first->play().ok());
    camera->loadSounds();
    ASSERT_TRUE(camera->burstSound());
    EXPECT_NE(camera->burstSound(), first);
}

TEST_F(CustomCameraLayoutTest, ShutterBlinkCoversThePreviewAndGoes)
{
    const auto before = camera->previewLayer()->sublayers().size();
    camera->blinkScreen();
    ASSERT_EQ(camera->previewLayer()->sublayers().size(), before + 1);
    const auto blink = camera->previewLayer()->sublayers().back();
    ui::testing::advance(0.1);
    EXPECT_EQ(blink->opacity(), 0);  // on its way back
    ui::testing::advance(0.2);
    EXPECT_EQ(camera->previewLayer()->sublayers().size(), before);
}

}  // namespace
