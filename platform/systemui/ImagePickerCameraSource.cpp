/*
 * Lets the picker use the camera: the source is available when a default video device exists, and
 * it adds a camera screen to the picker's view.
 */
#include "systemui/ImagePickerCameraSource.h"

#include "media/CaptureDeviceDiscovery.h"
#include "systemui/ImagePickerCameraView.h"

namespace ui {

std::shared_ptr<ImagePickerCameraSource> ImagePickerCameraSource::create()
{
    return std::make_shared<ImagePickerCameraSource>();
}

bool ImagePickerCameraSource::isAvailable() const
{
    return media::CaptureDeviceDiscovery::defaultDevice(media::MediaType::Video) != nullptr;
}

void ImagePickerCameraSource::start(ImagePickerController& picker)
{
    const auto& view = picker.view();
    // The picker must be owned by a shared_ptr. The camera view keeps only a weak pointer to it.
    const auto shared = std::static_pointer_cast<ImagePickerController>(picker.shared_from_this());
    const auto camera = ImagePickerCameraView::create(view->bounds(), shared);
    // Cancelling makes sure the delegate still gets an answer and can dismiss the picker.
    if (!camera) {
        picker.cancel();
        return;
    }
    view->addSubview(camera);
}

}  // namespace ui
