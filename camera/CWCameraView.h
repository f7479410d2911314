#pragma once

#include <functional>
#include <memory>
#include <string>

#include "camera/CWCameraViewDelegate.h"
#include "ui/Button.h"
#include "ui/CaptureVideoPreviewLayer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

// The full-screen view of the camera: the live picture in its preview layer, a
// default set of controls and the focus and exposure boxes. It holds no capture
// logic; every request goes to its delegate. The hooks at the end are empty
// here and filled by the camera screen. Main thread only.
class CWCameraView : public ui::View {
public:
    static std::shared_ptr<CWCameraView> initWithFrame(const base::Rect& frame);
    // Over the main screen's bounds, the preview in the preview rectangle.
    static std::shared_ptr<CWCameraView> initWithCaptureSession(const std::shared_ptr<media::CaptureSession>& session);
    static std::shared_ptr<CWCameraView> initWithFrame(const base::Rect& frame,
                                                       const std::shared_ptr<media::CaptureSession>& session);
    // Where the preview of a view made with a capture session lies.
    static base::Rect previewRectangle();
    // A view made without a session shows the session's picture in its preview layer.
    void attachCaptureSession(const std::shared_ptr<media::CaptureSession>& session);

    std::shared_ptr<CWCameraViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CWCameraViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Set before the interface is built.
    bool isLibraryButtonHidden() const { return hideLibraryButton_; }
    void setHideLibraryButton(bool hide) { hideLibraryButton_ = hide; }
    const std::shared_ptr<ui::CaptureVideoPreviewLayer>& previewLayer() const { return previewLayer_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& singleTap() const { return singleTap_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& doubleTap() const { return doubleTap_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return panGestureRecognizer_; }
    const std::shared_ptr<ui::PinchGestureRecognizer>& pinch() const { return pinch_; }
    double preScaleNum() const { return preScaleNum_; }
    double scaleNum() const { return scaleNum_; }

    // The default interface, each part built on first read.
    const std::shared_ptr<ui::Layer>& focusBox();
    const std::shared_ptr<ui::Layer>& exposeBox();
    const std::shared_ptr<ui::View>& topContainerBar();
    const std::shared_ptr<ui::View>& bottomContainerBar();
    const std::shared_ptr<ui::Button>& photoLibraryButton();
    const std::shared_ptr<ui::Button>& triggerButton();
    const std::shared_ptr<ui::Button>& cameraButton();
    const std::shared_ptr<ui::Button>& flashButton();
    const std::shared_ptr<ui::Button>& closeButton();
    const std::shared_ptr<ui::Button>& gridButton();

    void defaultInterface();
    virtual void createGesture();

    // Actions of the default controls.
    void libraryAction();
    virtual void addGridToCameraAction(ui::Button& button);
    virtual void flashTriggerAction(ui::Button& button);
    virtual void changeCamera(ui::Button& button);
    void close();
    virtual void triggerAction();

    // Gestures and zoom.
    void tapToFocus(ui::GestureRecognizer& recognizer);
    void tapToExpose(ui::GestureRecognizer& recognizer);
    void hanldePanGestureRecognizer(ui::PanGestureRecognizer& recognizer);
    void handlePinch(ui::PinchGestureRecognizer& recognizer);
    void pinchCameraViewWithScalNum(double scale);
    void doPinch();

    // The box shows at the point and shrinks while it fades; a box still
    // animating stays where it is unless `remove` stops its animation first.
    void draw(ui::Layer& box, base::Point point, bool remove);
    // Points in the preview layer's coordinates.
    virtual void drawFocusBoxAtPointOfInterest(base::Point point, bool remove);
    virtual void drawExposeBoxAtPointOfInterest(base::Point point, bool remove);
    virtual void flashExposeBoxAtPointOfInterest(base::Point /*point*/) {}

    // Hooks the camera screen fills; the controller sends them.
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void updateIsoAndShutterSpeed(const std::string& /*iso*/, const std::string& /*shutterSpeed*/) {}
    virtual void updateLibraryImage() {}
    virtual void updateLibraryWithImage(const std::shared_ptr<graphics::Image>& /*image*/) {}
    virtual void hideLibraryIcon() {}
    virtual void updateBurstModeCounterText(const std::string& /*text*/) {}
    // 1 portrait, 2 upside down, 3 and 4 the two landscape orientations.
    virtual void updateInterfaceForOrientation(int /*orientation*/) {}
    virtual void updateVideoProgressArcForFrameAtSecond(double /*seconds*/) {}
    virtual void loadSounds() {}
    virtual void unloadSounds() {}
    virtual void enableLocationIfSelected() {}
    virtual void showBlurBeforeOrAfterBackground() {}
    virtual void hideBlur() {}
    virtual void blinkScreen() {}
    virtual void maxVideoReached() {}
    // The scene being recorded, if any, ends as when the trigger is released.
    virtual void pauseRecordingScene() {}

    static constexpr double kMinimumScale = 1.0;
    static constexpr double kMaximumScale = 3.0;

protected:
    CWCameraView(const base::Rect& frame, const std::shared_ptr<media::CaptureSession>& session);
    // A clear button showing the named image, and the second one when selected.
    static std::shared_ptr<ui::Button> imageButton(const std::string& image, const base::Rect& frame,
                                                   const std::string& selectedImage = {});

    // The point (in the view) in the preview layer's coordinates, when the preview shows there.
    std::optional<base::Point> pointInPreview(base::Point point) const;

private:
    void sendToPreviewPoint(ui::GestureRecognizer& recognizer,
                            const std::function<void(CWCameraViewDelegate&, base::Point)>& send);
    void installTapGestures();
    void installPinchAndPan();

    std::weak_ptr<CWCameraViewDelegate> delegate_;
    bool hideLibraryButton_ = false;
    std::shared_ptr<ui::CaptureVideoPreviewLayer> previewLayer_;
    std::shared_ptr<ui::TapGestureRecognizer> singleTap_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<ui::Layer> focusBox_;
    std::shared_ptr<ui::Layer> exposeBox_;
    std::shared_ptr<ui::View> topContainerBar_;
    std::shared_ptr<ui::View> bottomContainerBar_;
    std::shared_ptr<ui::Button> photoLibraryButton_;
    std::shared_ptr<ui::Button> triggerButton_;
    std::shared_ptr<ui::Button> cameraButton_;
    std::shared_ptr<ui::Button> flashButton_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> gridButton_;
    double preScaleNum_ = 1.0;
    double scaleNum_ = 1.0;
};
