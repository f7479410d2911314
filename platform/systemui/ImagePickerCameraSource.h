#pragma once

#include <memory>

#include "systemui/ImagePickerController.h"

namespace ui {

// The picker's camera: available while the machine has a capture device; shows
// the camera screen in the picker's view. A camera that cannot be opened cancels
// the picker.
class ImagePickerCameraSource : public ImagePickerSource {
public:
    static std::shared_ptr<ImagePickerCameraSource> create();

    bool isAvailable() const override;
    void start(ImagePickerController& picker) override;
};

}  // namespace ui
