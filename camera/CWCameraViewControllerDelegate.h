#pragma once

#include <memory>
#include <string>

#include "base/Value.h"
#include "graphics/Image.h"

namespace ui {
class ImagePickerController;
}

// What the camera tells the screen that opened it. Every method is optional;
// `dismissCamera` answers whether the delegate took care of it, since the
// camera closes itself otherwise.
class CWCameraViewControllerDelegate {
public:
    virtual ~CWCameraViewControllerDelegate() = default;

    // A photo chosen for use.
    virtual void captureImageDidFinish(const std::shared_ptr<graphics::Image>& /*image*/,
                                       const base::Value::Dictionary& /*metadata*/, bool /*savePhoto*/)
    {
    }
    virtual bool dismissCamera() { return false; }
    virtual void imageChosenFromCameraGalleryWithPicker(ui::ImagePickerController& /*picker*/,
                                                        const base::Value::Dictionary& /*info*/)
    {
    }
    virtual void dismissCameraGalleryPicker(ui::ImagePickerController& /*picker*/) {}
    // A video file is ready at the path.
    virtual void captureVideoDidFinish(const std::string& /*path*/) {}
};
