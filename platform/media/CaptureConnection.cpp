#include "media/CaptureConnection.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

double clampedFactor(double factor, double maximum)
{
    return std::isfinite(factor) ? std::clamp(factor, 1.0, maximum) : 1.0;
}

// Quarter turns clockwise from portrait.
int quarterTurns(CaptureVideoOrientation orientation)
{
    switch (orientation) {
    case CaptureVideoOrientation::Portrait:
        return 0;
    case CaptureVideoOrientation::LandscapeLeft:
        return 1;
    case CaptureVideoOrientation::PortraitUpsideDown:
        return 2;
    case CaptureVideoOrientation::LandscapeRight:
        break;
    }
    return 3;
}

}  // namespace

graphics::Orientation uprightImageOrientation(CaptureVideoOrientation orientation, CaptureVideoOrientation sensor)
{
    static constexpr graphics::Orientation clockwise[] = {graphics::Orientation::Up, graphics::Orientation::Right,
                                                          graphics::Orientation::Down, graphics::Orientation::Left};
    return clockwise[(quarterTurns(orientation) - quarterTurns(sensor) + 4) % 4];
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

graphics::Orientation CaptureConnection::uprightImageOrientation() const
{
    return media::uprightImageOrientation(orientation_, input_->device()->description().sensorOrientation);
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
