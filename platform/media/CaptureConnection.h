#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "graphics/Image.h"
#include "media/CaptureDeviceInput.h"

namespace media {

// How the picture of a sensor that stands upright in `sensor` is turned to
// stand upright in a capture orientation.
graphics::Orientation uprightImageOrientation(CaptureVideoOrientation orientation, CaptureVideoOrientation sensor);

// What ties one input port to one output of a session, with the settings of
// that stream. Its settings may be changed from any thread.
class CaptureConnection {
public:
    struct Capabilities {
        bool videoOrientation = false;
        bool videoStabilization = false;
        bool videoMirroring = false;
    };

    CaptureConnection(std::shared_ptr<CaptureDeviceInput> input, Capabilities capabilities);

    const std::shared_ptr<CaptureDeviceInput>& input() const { return input_; }
    std::vector<CaptureInputPort> inputPorts() const { return input_->ports(); }
    MediaType mediaType() const { return input_->device()->mediaType(); }

    bool isVideoOrientationSupported() const { return capabilities_.videoOrientation; }
    CaptureVideoOrientation videoOrientation() const { return orientation_; }
    // Ignored where orientation is not supported.
    void setVideoOrientation(CaptureVideoOrientation orientation);
    // Where mirroring is supported, a front camera's picture is mirrored left to
    // right, as a face sees itself in a mirror; other cameras' pictures are not.
    bool isVideoMirroringSupported() const { return capabilities_.videoMirroring; }
    bool isVideoMirrored() const;
    // How the camera's frames are turned (and mirrored) to stand upright in the video orientation.
    graphics::Orientation uprightImageOrientation() const;

    // The device's zoom limit in its current format (1 for audio).
    double videoMaxScaleAndCropFactor() const;
    // Always within [1, videoMaxScaleAndCropFactor()] as the format stands when read.
    double videoScaleAndCropFactor() const;
    void setVideoScaleAndCropFactor(double factor);

    bool isVideoStabilizationSupported() const { return capabilities_.videoStabilization; }
    bool enablesVideoStabilizationWhenAvailable() const { return stabilizationWanted_; }
    void setEnablesVideoStabilizationWhenAvailable(bool enabled) { stabilizationWanted_ = enabled; }
    bool isVideoStabilizationEnabled() const { return isVideoStabilizationSupported() && stabilizationWanted_; }

private:
    const std::shared_ptr<CaptureDeviceInput> input_;
    const Capabilities capabilities_;
    std::atomic<CaptureVideoOrientation> orientation_{CaptureVideoOrientation::LandscapeRight};
    std::atomic<double> scaleAndCropFactor_{1.0};
    std::atomic<bool> stabilizationWanted_{false};
};

}  // namespace media
