#include "media/CaptureConnection.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

double clampedFactor(double factor, double maximum)
{
    return std::isfinite(factor) ? std::clamp(factor, 1.0, maximum) : 1.0;
}

}  // namespace

graphics::Orientation uprightImageOrientation(CaptureVideoOrientation orientation)
{
    switch (orientation) {
    case CaptureVideoOrientation::Portrait:
        return graphics::Orientation::Right;
    case CaptureVideoOrientation::PortraitUpsideDown:
        return graphics::Orientation::Left;
    case CaptureVideoOrientation::LandscapeLeft:
        return graphics::Orientation::Down;
    case CaptureVideoOrientation::LandscapeRight:
        break;
    }
    return graphics::Orientation::Up;
}

CaptureConnection::CaptureConnection(std::shared_ptr<CaptureDeviceInput> input, Capabilities capabilities)
    : input_(std::move(input)), capabilities_(capabilities)
{
}

void CaptureConnection::setVideoOrientation(CaptureVideoOrientation orientation)
{
    if (isVideoOrientationSupported())
        orientation_ = orientation;
}

double CaptureConnection::videoMaxScaleAndCropFactor() const
{
    if (mediaType() != MediaType::Video)
        return 1.0;
    return std::max(1.0, input_->device()->activeFormat().videoMaxZoomFactor);
}

double CaptureConnection::videoScaleAndCropFactor() const
{
    // The format may have changed since the factor was set.
    return clampedFactor(scaleAndCropFactor_, videoMaxScaleAndCropFactor());
}

void CaptureConnection::setVideoScaleAndCropFactor(double factor)
{
    scaleAndCropFactor_ = clampedFactor(factor, videoMaxScaleAndCropFactor());
}

}  // namespace media
