/*
 * Works out a connection's zoom factor and picture orientation from its device input. Orientations
 * count as quarter turns clockwise from portrait, and the turn that makes a frame stand upright is
 * the capture orientation's count minus the sensor's. For a mirrored front camera, that turn is
 * swapped for the mirrored orientation that shows the same picture flipped. Zoom factors are
 * clamped to the active format's limit both when set and when read, since the format can change in
 * between.
 */
#include "media/CaptureConnection.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Non-finite factors (NaN, infinity) become 1 instead of reaching std::clamp. With a maximum of 3,
// 5 gives 3 and 0.5 gives 1. The maximum must be at least 1 for the clamp bounds to be ordered,
// which videoMaxScaleAndCropFactor ensures.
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

// The orientation that shows what `turn` shows, mirrored left to right. An
// orientation mirrors the stored picture before it turns it, so the turn goes
// the other way.
graphics::Orientation mirroredAfter(graphics::Orientation turn)
{
    switch (turn) {
    case graphics::Orientation::Right:
        return graphics::Orientation::LeftMirrored;
    case graphics::Orientation::Down:
        return graphics::Orientation::DownMirrored;
    case graphics::Orientation::Left:
        return graphics::Orientation::RightMirrored;
    default:
        return graphics::Orientation::UpMirrored;
    }
}

}  // namespace

graphics::Orientation uprightImageOrientation(CaptureVideoOrientation orientation, CaptureVideoOrientation sensor)
{
    static constexpr graphics::Orientation clockwise[] = {graphics::Orientation::Up, graphics::Orientation::Right,
                                                          graphics::Orientation::Down, graphics::Orientation::Left};
    // Adding 4 keeps the difference non-negative before the modulo. LandscapeRight (3) on a
    // LandscapeLeft sensor (1) gives 2, Down. Portrait (0) on a LandscapeRight sensor (3) gives (0
    // - 3 + 4) % 4 = 1, Right.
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

bool CaptureConnection::isVideoMirrored() const
{
    return isVideoMirroringSupported() && input_->device()->position() == CaptureDevicePosition::Front;
}

graphics::Orientation CaptureConnection::uprightImageOrientation() const
{
    const auto turn = media::uprightImageOrientation(orientation_, input_->device()->description().sensorOrientation);
    // The sensor offset is worked out first and mirroring is applied to its result, so a front
    // camera turns as far as a back camera and only the flip differs.
    return isVideoMirrored() ? mirroredAfter(turn) : turn;
}

double CaptureConnection::videoMaxScaleAndCropFactor() const
{
    if (mediaType() != MediaType::Video)
        return 1.0;
    // Audio connections have no zoom. A format whose limit is below 1 still yields 1, which keeps
    // the clamp in clampedFactor well ordered.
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
