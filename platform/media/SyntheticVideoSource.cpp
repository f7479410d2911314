/*
 * Produces synthetic camera frames on a given clock. Each nextSample() waits until the next
 * frame's capture time plus the delivery delay. It then draws the numbered pattern into tightly
 * packed BGRA pixels and stamps it with its capture time and one frame's duration.
 */
#include "media/SyntheticVideoSource.h"

#include <cmath>
#include <vector>

#include "media/SyntheticPattern.h"

namespace media {

SyntheticVideoSource::SyntheticVideoSource(std::shared_ptr<Clock> clock, int width, int height, int framesPerSecond,
                                           double deliveryDelay)
    : clock_(std::move(clock)), width_(width), height_(height), framesPerSecond_(framesPerSecond),
      deliveryDelay_(deliveryDelay),
      startTicks_(std::llround(clock_->now() * timescale))
{
}

std::shared_ptr<const SampleBuffer> SyntheticVideoSource::nextSample()
{
    // At 30 frames a second a frame lasts 20 ticks of 600; frame 0 is captured at the time the
    // source was made.
    const std::int64_t step = timescale / framesPerSecond_;
    const MediaTime captured = MediaTime::make(startTicks_ + frameNumber_ * step, timescale);
    if (!clock_->waitUntilOrCancelled(captured.seconds() + deliveryDelay_, cancelled_))
        return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    SyntheticPattern::draw(pixels.data(), width_, height_, width_ * 4, frameNumber_);
    ++frameNumber_;
    return SampleBuffer::makeVideo(width_, height_, std::move(pixels), captured, MediaTime::make(step, timescale));
}

void SyntheticVideoSource::cancel()
{
    cancelled_ = true;
    clock_->wake();
}

}  // namespace media
