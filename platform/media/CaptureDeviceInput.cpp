/*
 * Wraps a capture device for a session, refusing a null device or one whose admitsInput fails.
 */
#include "media/CaptureDeviceInput.h"

namespace media {

base::Result<std::shared_ptr<CaptureDeviceInput>> CaptureDeviceInput::create(std::shared_ptr<CaptureDevice> device)
{
    if (!device)
        return base::Error{base::ErrorCode::Invalid, "An input needs a capture device"};
    if (auto admitted = device->admitsInput(); !admitted)
        return admitted.error();
    return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

std::vector<CaptureInputPort> CaptureDeviceInput::ports() const
{
    // The format is read from the device on each call, so it follows later format changes.
    return {{device_->mediaType(), device_->activeFormat()}};
}

}  // namespace media
