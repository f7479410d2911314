#pragma once

#include <memory>

#include "media/CaptureSession.h"
#include "media/CaptureStillImageOutput.h"
#include "ui/Button.h"
#include "ui/CaptureVideoPreviewLayer.h"
#include "systemui/ImagePickerController.h"
#include "ui/View.h"

namespace ui {

// The picker's camera screen: the live picture of the back camera (or the only
// one) over the whole screen, a bar with the shutter and "Cancel". A photo is
// answered upright, at the camera's full size, with the camera's metadata; the camera stops once the picker
// has its answer. Main thread only.
class ImagePickerCameraView : public View {
public:
    // Opens the camera; none when it cannot be opened.
    static std::shared_ptr<ImagePickerCameraView> create(const base::Rect& frame,
                                                         std::weak_ptr<ImagePickerController> picker);
    ~ImagePickerCameraView() override;

    const std::shared_ptr<CaptureVideoPreviewLayer>& previewLayer() const { return previewLayer_; }
    const std::shared_ptr<Button>& shutterButton() const { return shutterButton_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

    void takePicture();
    void cancel();

private:
    ImagePickerCameraView(const base::Rect& frame, std::weak_ptr<ImagePickerController> picker);
    bool openCamera();
    void buildControls();
    void answerPhoto(const ImagePickerMediaInfo& info);

    std::weak_ptr<ImagePickerController> picker_;
    std::shared_ptr<media::CaptureSession> session_ = media::CaptureSession::create();
    std::shared_ptr<media::CaptureStillImageOutput> stillOutput_ = media::CaptureStillImageOutput::create();
    std::shared_ptr<CaptureVideoPreviewLayer> previewLayer_;
    std::shared_ptr<Button> shutterButton_;
    std::shared_ptr<Button> cancelButton_;
};

}  // namespace ui
