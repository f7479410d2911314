#pragma once

#include <memory>
#include <vector>

#include "base/Result.h"
#include "media/CaptureDevice.h"

namespace media {

// One stream an input offers, with the format its device delivers now.
struct CaptureInputPort {
    MediaType mediaType = MediaType::Video;
    CaptureFormat format;
};

// A capture device as a source of a capture session.
class CaptureDeviceInput {
public:
    // Fails when the device refuses to be opened.
    static base::Result<std::shared_ptr<CaptureDeviceInput>> create(std::shared_ptr<CaptureDevice> device);

    const std::shared_ptr<CaptureDevice>& device() const { return device_; }
    std::vector<CaptureInputPort> ports() const;

private:
    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

    std::shared_ptr<CaptureDevice> device_;
};

}  // namespace media
