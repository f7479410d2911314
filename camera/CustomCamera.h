#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "camera/CWCameraView.h"
#include "camera/CircularProgressView.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"

namespace media {
class SystemSound;
}

// The camera screen: a top strip with flash and camera switch, a bottom strip
// that slides sideways to bring in the option row, a trigger for photos, bursts
// and video scenes with its progress ring, square masks, a grid picture and a
// blurred cover for mode changes. Focus and exposure follow raw touches.
// Controls of the same names as the base class's are this screen's own; the
// base class's default interface is never built. Main thread only.
class CustomCamera : public CWCameraView, public ui::AlertViewDelegate {
public:
    static std::shared_ptr<CustomCamera> initWithFrame(const base::Rect& frame);
    ~CustomCamera() override;

    void buildInterface();
    // The screen has no recognisers of the base class: touches drive focus and exposure.
    void createGesture() override {}

    // Controls, each built on first read.
    const std::shared_ptr<ui::Button>& focusBox();
    const std::shared_ptr<ui::Button>& exposeBox();
    const std::shared_ptr<ui::ImageView>& topContainerBar();
    const std::shared_ptr<ui::ImageView>& bottomBar();
    const std::shared_ptr<ui::View>& bottomContainerBar();
    const std::shared_ptr<ui::View>& triggerButtonVideo();
    const std::shared_ptr<ui::ImageView>& grid();
    const std::shared_ptr<ui::ImageView>& squareTop();
    const std::shared_ptr<ui::ImageView>& squareBottom();
    // The side masks, for a picture wider than it is high.
    const std::shared_ptr<ui::ImageView>& squareLeft();
    const std::shared_ptr<ui::ImageView>& squareRight();
    const std::shared_ptr<ui::ImageView>& triggerButtonCamera();
    const std::shared_ptr<ui::Button>& photoLibraryButton();
    const std::shared_ptr<ui::Button>& cameraButton();
    const std::shared_ptr<ui::Button>& triggerBackground();
    const std::shared_ptr<ui::Button>& videoButton();
    const std::shared_ptr<ui::Button>& rotateButton();
    const std::shared_ptr<ui::Button>& flashButton();
    // Closes the camera: the way back to the screen that opened it.
    const std::shared_ptr<ui::Button>& closeButton();
    const std::shared_ptr<ui::Button>& cloudButton();
    const std::shared_ptr<ui::Button>& moreButton();
    const std::shared_ptr<ui::Button>& gridButton();
    const std::shared_ptr<ui::Button>& squareButton();
    const std::shared_ptr<ui::Button>& geotagButton();
    const std::shared_ptr<ui::Button>& wbButton();
    const std::shared_ptr<ui::Button>& cancelVideoButton();
    const std::shared_ptr<ui::Button>& saveVideoButton();
    const std::shared_ptr<ui::Label>& burstModeCounter();
    const std::shared_ptr<CircularProgressView>& circularProgressView();
    const std::shared_ptr<ui::ImageView>& blurView();

    // The square a photo is cut to, where the preview shows it in photo mode (view coordinates).
    base::Rect savedSquareFrame() const;

    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressGestureRecognizer() const { return longPress_; }
    double progressViewAnimationDuration() const { return progressViewAnimationDuration_; }
    bool inVideoMode() const { return inVideoMode_; }
    bool isRenderingVideo() const { return isRenderingVideo_; }
    bool viewIsDisappearingOrAppearing() const { return viewIsDisappearingOrAppearing_; }
    int deviceOrientation() const { return deviceOrientation_; }
    unsigned numberOfTouches() const { return numberOfTouches_; }
    bool inContinuousFocusExposeMode() const { return inContinuousFocusExposeMode_; }
    const std::shared_ptr<ui::Touch>& focusTouch() const { return focusTouch_; }
    const std::shared_ptr<ui::Touch>& exposureTouch() const { return exposureTouch_; }
    // The burst sounds while loaded.
    const std::shared_ptr<media::SystemSound>& startBurstSound() const { return startBurstSound_; }
    const std::shared_ptr<media::SystemSound>& burstSound() const { return burstSound_; }
    const std::shared_ptr<media::SystemSound>& endBurstSound() const { return endBurstSound_; }

    // A new picture shape (another camera) while square: the masks follow it.
    void layoutSubviews() override;

    // Hooks of the camera view.
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void updateInterfaceForOrientation(int orientation) override;
    void updateLibraryImage() override;
    void hideLibraryIcon() override;
    void updateLibraryWithImage(const std::shared_ptr<graphics::Image>& image) override;
    void updateBurstModeCounterText(const std::string& text) override;
    void loadSounds() override;
    void unloadSounds() override;
    void blinkScreen() override;
    void updateVideoProgressArcForFrameAtSecond(double seconds) override;
    void maxVideoReached() override;
    void pauseRecordingScene() override;
    void showBlurBeforeOrAfterBackground() override;
    void hideBlur() override;
    void enableLocationIfSelected() override;

    // The photo trigger and burst.
    void triggerBurstModeAction();
    void triggerAction() override;
    // Answers whether a burst was running (and is now stopped).
    bool exitBurstMode();
    void enterBurstMode();
    // The video trigger.
    void handleLongPressGestureRecognizer(ui::GestureRecognizer& recognizer);
    void startVideoAction();
    void pauseVideoAction();
    void resumeVideoAction();
    void cancelVideoAction();
    void renderVideoAction();
    // Modes.
    void videoAction();
    void cameraAction();
    void switchToPhotoMode();
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    // Options.
    void flashTriggerAction(ui::Button& button) override;
    void torchTriggerAction(ui::Button& button);
    void changeCamera(ui::Button& button) override;
    void squareAction(ui::Button& button);
    void addGridToCameraAction(ui::Button& button) override;
    void moreAction(ui::Button& button);
    void geotagAction(ui::Button& button);
    void wbAction(ui::Button& button);
    void cloudAction() {}

    // Focus and exposure by touch.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    base::Point correctPoint(base::Point point) const;
    void drawFocusBoxAtPointOfInterest(base::Point point, bool remove) override;
    void drawExposeBoxAtPointOfInterest(base::Point point, bool remove) override;
    void flashExposeBoxAtPointOfInterest(base::Point point) override;
    void removeFocus();
    void removeExpose();
    void exitContinuousFocusAndExposureMode();

    static constexpr int kBlurPasses = 20;

    static constexpr double kBottomStripHeight = 102;
    static constexpr double kBurstHoldSeconds = 1.0;
    static constexpr double kMarkerHideSeconds = 1.5;

private:
    explicit CustomCamera(const base::Rect& frame);

    // Layout by the screen's width: the strips span it, the option row waits
    // beyond its right edge and slides in by `optionRowShift`.
    double optionRowShift() const;
    double optionCenterX(int index) const;
    base::Rect bottomStripFrame() const;
    // The masks around the saved square, between the strips: upper, lower, left, right.
    std::array<base::Rect, 4> squareMaskFrames() const;
    std::array<std::shared_ptr<ui::ImageView>, 4> squareMasks();
    const std::shared_ptr<ui::ImageView>& squareMask(std::shared_ptr<ui::ImageView>& mask, std::size_t index);
    void layoutSquareMasks();
    base::Rect squareGridFrame(bool square);
    std::optional<base::Size> pictureSize() const;

    // Recording looks.
    void startRecordingAnimation();
    void endRecordingAnimation();
    void triggerButtonResumeRecordingAnimation();
    void triggerButtonPauseRecordingAnimation();
    void turnRecordMark(double fromRadius, double toRadius, const base::AffineTransform& transform);
    // The blurred cover that finishes every mode switch.
    void showBlurAndButtonsAnimations();
    void generateBlurFromImage(const std::shared_ptr<graphics::Image>& image);
    void coverStep(const std::shared_ptr<graphics::Image>& blurred);
    void finishTowardsVideoMode();
    void finishTowardsPhotoMode();
    void setVideoControls(bool video);
    double thumbnailAlpha() const;
    void attachPhotoTrigger();
    void detachPhotoTrigger();
    void setFlashTarget(bool torch);
    // Touch steps.
    void touchesBeganSingle(const ui::TouchSet& touches, const ui::Event& event);
    void touchesBeganContinuous(const ui::TouchSet& touches, const ui::Event& event);
    void sendFocus(const ui::Touch& touch, const char* step);
    void sendExposure(const ui::Touch& touch, const char* step);
    std::optional<base::Point> previewPointOf(const ui::Touch& touch) const;
    bool markerContains(const std::shared_ptr<ui::Button>& marker, const ui::Touch& touch) const;
    void showMarker(ui::Button& marker, base::Point point);
    void restartTimer(std::optional<int>& timer, void (CustomCamera::*action)());
    void playSound(const std::shared_ptr<media::SystemSound>& sound) const;
    base::AffineTransform orientationRotation() const;
    using ButtonAction = std::function<void(CustomCamera&, ui::Button&)>;
    // A clear button of the bottom strip, centred on its middle line.
    std::shared_ptr<ui::Button> stripButton(const std::string& image, const std::string& selectedImage,
                                            base::Size size, double centerX, ButtonAction action);
    ui::Control::Action buttonTarget(ButtonAction action);

    std::shared_ptr<ui::Button> focusBox_;
    std::shared_ptr<ui::Button> exposeBox_;
    std::shared_ptr<ui::ImageView> topContainerBar_;
    std::shared_ptr<ui::ImageView> bottomBar_;
    std::shared_ptr<ui::View> bottomContainerBar_;
    std::shared_ptr<ui::View> triggerButtonVideo_;
    std::shared_ptr<ui::ImageView> grid_;
    std::shared_ptr<ui::ImageView> squareTop_;
    std::shared_ptr<ui::ImageView> squareBottom_;
    std::shared_ptr<ui::ImageView> squareLeft_;
    std::shared_ptr<ui::ImageView> squareRight_;
    // The picture size the masks were laid out for.
    std::optional<base::Size> maskedPictureSize_;
    std::shared_ptr<ui::ImageView> triggerButtonCamera_;
    std::shared_ptr<ui::Button> photoLibraryButton_;
    std::shared_ptr<ui::Button> cameraButton_;
    std::shared_ptr<ui::Button> triggerBackground_;
    std::shared_ptr<ui::Button> videoButton_;
    std::shared_ptr<ui::Button> rotateButton_;
    std::shared_ptr<ui::Button> flashButton_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> cloudButton_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::Button> gridButton_;
    std::shared_ptr<ui::Button> squareButton_;
    std::shared_ptr<ui::Button> geotagButton_;
    std::shared_ptr<ui::Button> wbButton_;
    std::shared_ptr<ui::Button> cancelVideoButton_;
    std::shared_ptr<ui::Button> saveVideoButton_;
    std::shared_ptr<ui::Label> burstModeCounter_;
    std::shared_ptr<CircularProgressView> circularProgressView_;
    std::shared_ptr<ui::ImageView> blurView_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;

    double progressViewAnimationDuration_ = 0;
    bool inVideoMode_ = false;
    bool isRenderingVideo_ = false;
    bool viewIsDisappearingOrAppearing_ = false;
    // Video mode's controls are shown (the end of the switch to it).
    bool videoControlsShown_ = false;
    // Each new thumbnail and each request for the library's newest photo.
    unsigned thumbnailChanges_ = 0;
    // Between the start or resume of a scene and its pause.
    bool recordingScene_ = false;
    int deviceOrientation_ = 1;

    std::optional<int> burstModeTimer_;
    std::optional<int> hideFocusTimer_;
    std::optional<int> hideExposureTimer_;
    std::vector<int> triggerTargets_;
    std::optional<int> flashTarget_;

    std::shared_ptr<ui::Touch> focusTouch_;
    std::shared_ptr<ui::Touch> exposureTouch_;
    unsigned numberOfTouches_ = 0;
    bool inContinuousFocusExposeMode_ = false;

    std::shared_ptr<media::SystemSound> startBurstSound_;
    std::shared_ptr<media::SystemSound> burstSound_;
    std::shared_ptr<media::SystemSound> endBurstSound_;
};
