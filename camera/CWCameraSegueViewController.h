#pragma once

#include <memory>

#include "base/Value.h"
#include "camera/CWCameraSegueView.h"
#include "camera/CWCameraSegueViewDelegate.h"
#include "camera/CWCameraViewControllerDelegate.h"
#include "graphics/Image.h"
#include "ui/ViewController.h"

// The review screen: one photo full screen; Retake goes back, Use hands the
// photo (or, in crop mode, the square between the masks) to the delegate.
class CWCameraSegueViewController : public ui::ViewController, public CWCameraSegueViewDelegate {
public:
    static std::shared_ptr<CWCameraSegueViewController> create();

    // The square between the masks, in points of a screenshot twice the screen's size.
    static base::Rect cropSquareInScreenshot();

    const std::shared_ptr<CWCameraSegueView>& containerView() const { return containerView_; }
    std::weak_ptr<CWCameraViewControllerDelegate> delegate;
    std::shared_ptr<graphics::Image> capturedImage;
    base::Value::Dictionary capturedImageMetadata;
    bool savePhoto = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void retakeImageFromCameraView(CWCameraSegueView& view) override;
    void useImageFromCameraView(CWCameraSegueView& view) override;
    void cameraViewCropQuadImageForState(CWCameraSegueView& view, bool state) override;

private:
    CWCameraSegueViewController() = default;

    std::shared_ptr<CWCameraSegueView> containerView_;
};
