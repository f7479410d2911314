/*
 * Drives the trigger, the switch between photo and video mode, scene recording and the option row
 * of the camera view with simulated touches and timer advances. Each test checks the requests the
 * fake owner records, along with control alphas, transforms and frames. In photo mode a short
 * press fires one photo and a press of about a second runs a burst. In video mode, holding the
 * trigger records a scene, drawn as one segment of a progress ring, and Cancel removes scenes one
 * at a time while Next renders them. Mode switches pass under a blurred cover built from the
 * owner's frame, and leaving video mode with scenes first asks for confirmation.
 */
#include <gtest/gtest.h>

#include "CameraScreenFixture.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "ui/AlertView.h"

namespace {

using Requests = std::vector<std::string>;
using CustomCameraTriggerTest = CameraScreenTest;

TEST_F(CustomCameraTriggerTest, TapTakesOnePhotoAndHoldRunsABurst)
{
    const auto& trigger = *camera->triggerBackground();
    const base::Point middle = middleOf(trigger);

    // A 0.9 s press stays below the one-second hold, so it gives a single photo.
    ASSERT_TRUE(ui::testing::longPress(trigger, middle, 0.9));
    EXPECT_EQ(delegate->requests, Requests{"photo"});

    // Released outside before the second: nothing at all.
    delegate->clear();
    ASSERT_TRUE(ui::testing::touchDown(trigger, 1, middle));
    ui::testing::advance(0.3);
    // Moving 300 points up takes the finger out of the trigger before the second is up. The
    // release then sends no photo, and the 1.5 s wait shows that no late burst starts either.
    ASSERT_TRUE(ui::testing::touchMove(trigger, 1, {middle.x, middle.y - 300}));
    ASSERT_TRUE(ui::testing::touchUp(trigger, 1, {middle.x, middle.y - 300}));
    ui::testing::advance(1.5);
    EXPECT_TRUE(delegate->requests.empty());

    // Held a second: a burst, stopped by the release inside or outside, with no extra photo.
    for (const double releaseY : {middle.y, middle.y - 300}) {
        delegate->clear();
        ASSERT_TRUE(ui::testing::touchDown(trigger, 1, middle));
        // Just past one second the hold turns into a burst, and its counter already reads 1.
        ui::testing::advance(1.05);
        EXPECT_EQ(delegate->requests, Requests{"startBurst"});
        EXPECT_EQ(camera->burstModeCounter()->text(), "1");
        ASSERT_TRUE(ui::testing::touchMove(trigger, 1, {middle.x, releaseY}));
        ASSERT_TRUE(ui::testing::touchUp(trigger, 1, {middle.x, releaseY}));
        // The release only stops the burst and, unlike a short press, sends no photo.
        EXPECT_EQ(delegate->requests, (Requests{"startBurst", "stopBurst"}));
    }
}

TEST_F(CustomCameraTriggerTest, VideoModeSwitchesControlsAndTurnsOptionsOff)
{
    tapOn(*camera->moreButton());
    ui::testing::advance(0.3);
    // Square, grid, geotag and white balance are turned on first, so the switch to video has
    // options to turn off.
    for (const auto& option : {camera->squareButton(), camera->gridButton(), camera->geotagButton(),
                               camera->wbButton()})
        tapOn(*option);
    tapOn(*camera->moreButton());
    ui::testing::advance(0.3);
    EXPECT_TRUE(camera->wbButton()->isSelected());
    delegate->clear();

    enterVideoMode();
    // The order is checked in full: the options go off before the owner starts video mode, and the
    // torch is set off last.
    EXPECT_EQ(delegate->requests,
              (Requests{"square NO", "geoTag NO", "whiteBalance 2", "startVideoMode", "torch 0"}));
    EXPECT_EQ(camera->grid()->alpha(), 0);
    EXPECT_EQ(camera->previewLayer()->transform(), base::AffineTransform::identity());
    EXPECT_NEAR(camera->triggerBackground()->transform().rotationAngle(), 3.1398473, 1e-6);
    EXPECT_EQ(camera->triggerButtonVideo()->alpha(), 1);
    EXPECT_EQ(camera->triggerButtonCamera()->alpha(), 0);
    EXPECT_EQ(camera->topContainerBar()->alpha(), 0.3);
    EXPECT_EQ(camera->cancelVideoButton()->alpha(), 1);
    EXPECT_EQ(camera->saveVideoButton()->alpha(), 1);
    EXPECT_EQ(camera->photoLibraryButton()->alpha(), 0);
    EXPECT_EQ(camera->moreButton()->alpha(), 0);
    EXPECT_EQ(camera->blurView()->alpha(), 0);
    // In video mode the trigger carries one gesture recognizer, and back in photo mode it carries
    // none.
    EXPECT_EQ(camera->triggerBackground()->gestureRecognizers().size(), 1u);
    saveScreen("camera-video-mode.png");

    // The flash button is the torch now; a plain tap on the trigger records nothing.
    delegate->clear();
    tapOn(*camera->flashButton());
    tapOn(*camera->triggerBackground());
    // The flash tap becomes a torch request, and a plain tap on the trigger in video mode records
    // nothing.
    EXPECT_EQ(delegate->requests, Requests{"torch 1"});
    // Switching to the front camera with the torch on turns it off and hides the button.
    delegate->clear();
    tapOn(*camera->rotateButton());
    // The torch goes off before the camera switch is asked for, and on the front camera the flash
    // button is hidden.
    EXPECT_EQ(delegate->requests, (Requests{"torch 0", "switchCamera"}));
    EXPECT_EQ(camera->flashButton()->alpha(), 0);
}

TEST_F(CustomCameraTriggerTest, ScenesRecordPauseCancelAndGoOnToThePreview)
{
    enterVideoMode();
    delegate->clear();
    const auto& ring = *camera->circularProgressView();

    // Too short a press records nothing.
    const auto& trigger = *camera->triggerBackground();
    // A 0.1 s press records nothing, so recording only starts once a press has lasted.
    ASSERT_TRUE(ui::testing::longPress(trigger, middleOf(trigger), 0.1));
    EXPECT_TRUE(delegate->requests.empty());

    // After one scene the top bar is hidden and the video trigger is back to its unscaled form.
    recordScene(0.5, 0.2);
    EXPECT_EQ(delegate->requests, (Requests{"startRecordingVideo", "pauseRecordingVideo"}));
    EXPECT_EQ(camera->topContainerBar()->alpha(), 0);
    EXPECT_EQ(camera->triggerButtonVideo()->transform(), base::AffineTransform::identity());
    // The second scene resumes recording rather than starting it again. Its ring segment runs from
    // 0.2, where the first scene ended, to 0.5.
    recordScene(0.5, 0.5);
    EXPECT_EQ(delegate->count("resumeRecordingVideo"), 1);
    ASSERT_EQ(ring.progressLayers().size(), 2u);
    EXPECT_EQ(ring.progressLayers()[1]->strokeStart(), 0.2);
    EXPECT_EQ(ring.progressLayers()[1]->strokeEnd(), 0.5);

    // While a scene records, Cancel and Next wait; the recording mark is a small square.
    ASSERT_TRUE(ui::testing::touchDown(trigger, 1, middleOf(trigger)));
    ui::testing::advance(0.5);
    // While the trigger is held, the video trigger is scaled to 0.6 with a corner radius of 10.
    EXPECT_NEAR(camera->triggerButtonVideo()->transform().scaleX(), 0.6, 1e-9);
    EXPECT_EQ(camera->triggerButtonVideo()->layer()->cornerRadius(), 10);
    // Moves the ring on while the third scene records.
    camera->updateVideoProgressArcForFrameAtSecond(7);
    delegate->clear();
    tapOn(*camera->cancelVideoButton());
    tapOn(*camera->saveVideoButton());
    // Both Cancel and Next are ignored while the press lasts.
    EXPECT_TRUE(delegate->requests.empty());
    ASSERT_TRUE(ui::testing::touchUp(trigger, 1, middleOf(trigger)));
    ui::testing::advance(0.5);

    // Cancel runs the third segment back and drops its scene.
    delegate->clear();
    tapOn(*camera->cancelVideoButton());
    EXPECT_EQ(delegate->requests, Requests{"cancelVideo"});
    ui::testing::advance(0.3);
    // After the 0.3 s erase the ring is back to two segments, and its progress ends at 0.5, where
    // the second scene ended.
    EXPECT_EQ(ring.progressLayers().size(), 2u);
    EXPECT_EQ(ring.progress(), 0.5);

    tapOn(*camera->saveVideoButton());
    ui::testing::advance(0.5);
    // cancelVideo is still in the log because it was not cleared, and Next adds renderVideo. The
    // cover then stays at alpha 1.
    EXPECT_EQ(delegate->requests, (Requests{"cancelVideo", "renderVideo"}));
    EXPECT_FALSE(camera->isRenderingVideo());
    EXPECT_EQ(camera->blurView()->alpha(), 1);
    // The cover stays until the screen shows again.
    camera->viewDidAppear();
    ui::testing::advance(0.3);
    EXPECT_EQ(camera->blurView()->alpha(), 0);
}

TEST_F(CustomCameraTriggerTest, CancellingTheOnlySceneBringsTheStripsBack)
{
    enterVideoMode();
    recordScene(0.5, 0.3);
    // Reaching the maximum length disables the trigger. Cancelling the only scene enables it
    // again, empties the ring and shows the bars and camera buttons again.
    camera->maxVideoReached();
    EXPECT_FALSE(camera->triggerBackground()->isEnabled());
    tapOn(*camera->cancelVideoButton());
    ui::testing::advance(0.5);
    EXPECT_TRUE(camera->circularProgressView()->isEmpty());
    EXPECT_TRUE(camera->triggerBackground()->isEnabled());
    EXPECT_EQ(camera->triggerButtonVideo()->backgroundColor(), base::Color::rgb(1, 0, 0));
    EXPECT_EQ(camera->topContainerBar()->alpha(), 0.3);
    EXPECT_EQ(camera->bottomBar()->alpha(), 0.3);
    EXPECT_EQ(camera->flashButton()->alpha(), 1);
    EXPECT_EQ(camera->rotateButton()->alpha(), 1);
    // Next without scenes does nothing.
    delegate->clear();
    // The fake now counts zero scenes, and Next sends nothing.
    tapOn(*camera->saveVideoButton());
    ui::testing::advance(0.5);
    EXPECT_TRUE(delegate->requests.empty());
}

TEST_F(CustomCameraTriggerTest, PressCancelledByTheSystemEndsItsScene)
{
    enterVideoMode();
    delegate->clear();
    const auto& trigger = *camera->triggerBackground();
    ASSERT_TRUE(ui::testing::touchDown(trigger, 1, middleOf(trigger)));
    ui::testing::advance(0.3);
    // Disabling the recognizer during the press stands for a cancel by the system, and the scene
    // is paused at once.
    camera->longPressGestureRecognizer()->setEnabled(false);
    EXPECT_EQ(delegate->requests, (Requests{"startRecordingVideo", "pauseRecordingVideo"}));
    camera->longPressGestureRecognizer()->setEnabled(true);
    ASSERT_TRUE(ui::testing::touchUp(trigger, 1, middleOf(trigger)));
    ui::testing::advance(0.5);
    // The later release does not pause a second time.
    EXPECT_EQ(delegate->count("pauseRecordingVideo"), 1);
    // The scene is ended, so Cancel acts.
    tapOn(*camera->cancelVideoButton());
    EXPECT_TRUE(delegate->sent("cancelVideo"));
}

TEST_F(CustomCameraTriggerTest, PhotoModeAfterConfirmationOnceTheRingHasErased)
{
    enterVideoMode();
    recordScene(0.5, 0.2);
    recordScene(0.5, 0.6);
    delegate->clear();

    // With two scenes recorded, asking for photo mode raises an alert whose second button is
    // titled Delete.
    tapOn(*camera->cameraButton());
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Delete");
    // Button 0 keeps video mode, and only button 1 leaves it.
    camera->alertViewClickedButtonAtIndex(*alert, 0);
    EXPECT_TRUE(camera->inVideoMode());
    alert->dismissWithClickedButtonIndex(0, false);
    ui::testing::advance(0.5);

    camera->alertViewClickedButtonAtIndex(*alert, 1);
    EXPECT_FALSE(camera->inVideoMode());
    EXPECT_NEAR(camera->progressViewAnimationDuration(), 0.6, 1e-9);
    // The cover waits for the ring: 0.6 s of erasing.
    ui::testing::advance(0.55);
    // The cover does not start until the ring has erased, so at 0.55 s its shown opacity is still
    // 0.
    EXPECT_NEAR(camera->blurView()->layer()->presentationState().opacity, 0, 1e-9);
    ui::testing::advance(0.5);
    // About a second in, the preview is lifted by 30 points, the offset photo mode uses.
    EXPECT_EQ(camera->previewLayer()->transform(), base::AffineTransform::makeTranslation(0, -30));
    ui::testing::advance(0.5);
    // The owner hears stopVideoMode, then flash off, then resetVideo, only after the cover
    // sequence.
    EXPECT_EQ(delegate->requests, (Requests{"stopVideoMode", "flash 0", "resetVideo"}));
    EXPECT_EQ(camera->triggerButtonCamera()->alpha(), 1);
    EXPECT_EQ(camera->triggerButtonVideo()->alpha(), 0);
    EXPECT_EQ(camera->topContainerBar()->alpha(), 1);
    EXPECT_EQ(camera->cancelVideoButton()->alpha(), 0);
    EXPECT_TRUE(camera->triggerBackground()->gestureRecognizers().empty());
    // The photo trigger is back.
    delegate->clear();
    tapOn(*camera->triggerBackground());
    EXPECT_EQ(delegate->requests, Requests{"photo"});
}

TEST_F(CustomCameraTriggerTest, WithoutBlurAnswerTheSwitchStopsBeforeTheControls)
{
    // With no blur answer (nullopt, not a null image), the switch sets the mode and the ring's
    // layer but sends no request. The photo controls also stay shown.
    delegate->answersBlur = false;
    tapOn(*camera->videoButton());
    ui::testing::advance(1.5);
    EXPECT_TRUE(camera->inVideoMode());
    EXPECT_TRUE(camera->circularProgressView()->progressLayer());
    EXPECT_TRUE(delegate->requests.empty());
    EXPECT_EQ(camera->cancelVideoButton()->alpha(), 0);
    EXPECT_EQ(camera->triggerButtonCamera()->alpha(), 1);
}

TEST_F(CustomCameraTriggerTest, BlurredFrameCoversTheSwitchCutToTheScreensShape)
{
    delegate->blurFrame = solidImage(300, 900, base::Color::rgb(0.2, 0.4, 0.6));
    enterVideoMode();
    // The cover image arrives through the main queue, so the queue is run until one is set.
    dispatch::testing::runMainQueueUntil([&] { return camera->blurView()->image() != nullptr; });
    ui::testing::advance(1.5);
    const auto videoCover = camera->blurView()->image();
    ASSERT_TRUE(videoCover);
    EXPECT_TRUE(delegate->sent("startVideoMode"));
    // Towards video mode the frame is kept whole, shrunk to a short side of 200 points.
    EXPECT_NEAR(videoCover->size().width, 200, 0.5);
    EXPECT_NEAR(videoCover->size().height, 600, 0.5);

    tapOn(*camera->cameraButton());
    // The queue is run until the image differs from the video cover, because the old cover is
    // still set.
    dispatch::testing::runMainQueueUntil([&] { return camera->blurView()->image() != videoCover; });
    ui::testing::advance(1.5);
    const auto photoCover = camera->blurView()->image();
    ASSERT_NE(photoCover, videoCover);
    // Towards photo mode it is cut to the screen's shape about its middle.
    EXPECT_NEAR(photoCover->size().width, 200, 0.5);
    EXPECT_NEAR(photoCover->size().height, 342, 0.5);
    EXPECT_TRUE(delegate->sent("resetVideo"));
}

TEST_F(CustomCameraTriggerTest, OptionRowButtons)
{
    tapOn(*camera->moreButton());
    ui::testing::advance(0.3);
    // With the option row open, the bottom container is moved 277.5 points left, and it is back at
    // 0 once the row is closed.
    EXPECT_EQ(camera->bottomContainerBar()->frame().minX(), -277.5);
    // The more button ends 31 points in, as on a 320-point screen, and the whole row is in.
    EXPECT_NEAR(camera->moreButton()->convertPoint(middleOf(*camera->moreButton()), camera.get()).x, 31, 1e-9);
    EXPECT_LE(camera->wbButton()->convertRect(camera->wbButton()->bounds(), camera.get()).maxX(), 375);

    tapOn(*camera->squareButton());
    ui::testing::advance(0.3);
    EXPECT_EQ(camera->squareTop()->alpha(), 1);
    // Square mode narrows the grid to a 375-point square at y 116, and turning square off gives
    // back 375 × 524 at y 41.
    EXPECT_EQ(camera->grid()->frame(), base::Rect(0, 116, 375, 375));
    tapOn(*camera->gridButton());
    ui::testing::advance(0.3);
    EXPECT_EQ(camera->grid()->alpha(), 1);
    tapOn(*camera->geotagButton());
    saveScreen("camera-options.png");
    tapOn(*camera->squareButton());
    ui::testing::advance(0.3);
    EXPECT_EQ(camera->squareTop()->alpha(), 0);
    EXPECT_EQ(camera->grid()->frame(), base::Rect(0, 41, 375, 524));
    tapOn(*camera->wbButton());
    // The grid taps add no request to the log.
    EXPECT_EQ(delegate->requests, (Requests{"square YES", "geoTag YES", "square NO", "whiteBalance 0"}));

    // The application coming back turns geotagging on again when chosen.
    delegate->clear();
    // Geotag was left selected, so it is sent again.
    camera->enableLocationIfSelected();
    EXPECT_EQ(delegate->requests, Requests{"geoTag YES"});

    // An owner that does not take flash or white balance leaves the buttons as they were.
    delegate->takesOptions = false;
    // With takesOptions false, the owner answers false for white balance and flash. Both buttons
    // keep their earlier state: white balance on from the earlier tap, and flash off.
    tapOn(*camera->wbButton());
    tapOn(*camera->flashButton());
    EXPECT_TRUE(camera->wbButton()->isSelected());
    EXPECT_FALSE(camera->flashButton()->isSelected());

    tapOn(*camera->moreButton());
    ui::testing::advance(0.3);
    EXPECT_EQ(camera->bottomContainerBar()->frame().minX(), 0);
}

TEST_F(CustomCameraTriggerTest, FrontCameraTurnsTheFlashOffAndBackShowsIt)
{
    tapOn(*camera->flashButton());
    EXPECT_TRUE(camera->flashButton()->isSelected());
    delegate->clear();
    tapOn(*camera->rotateButton());
    // The flash is turned off before the switch, and the flash button is deselected and hidden.
    // Switching back shows it again.
    EXPECT_EQ(delegate->requests, (Requests{"flash 0", "switchCamera"}));
    EXPECT_FALSE(camera->flashButton()->isSelected());
    EXPECT_EQ(camera->flashButton()->alpha(), 0);
    tapOn(*camera->rotateButton());
    EXPECT_EQ(camera->flashButton()->alpha(), 1);
}

TEST_F(CustomCameraTriggerTest, LeavingTheForegroundCoversAtOnce)
{
    // The cover shows at once without counting as appearing or disappearing, and hideBlur fades it
    // out within 0.3 s.
    camera->showBlurBeforeOrAfterBackground();
    EXPECT_EQ(camera->blurView()->alpha(), 1);
    EXPECT_FALSE(camera->viewIsDisappearingOrAppearing());
    camera->hideBlur();
    ui::testing::advance(0.3);
    EXPECT_EQ(camera->blurView()->alpha(), 0);
    camera->viewWillDisappear();
    // viewWillDisappear hides the bottom container at once.
    EXPECT_EQ(camera->bottomContainerBar()->alpha(), 0);
}

}  // namespace
