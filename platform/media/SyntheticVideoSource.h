#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "media/Clock.h"
#include "media/SampleSource.h"

namespace media {

// Frames of the synthetic camera at a fixed rate on the given clock, frame n
// showing the number n (see SyntheticPattern), each delivered the delivery delay
// after it was captured, as a busy machine delivers pictures late. Timestamps
// are capture times on the clock in a timescale of 600.
class SyntheticVideoSource : public SampleSource {
public:
    SyntheticVideoSource(std::shared_ptr<Clock> clock, int width, int height, int framesPerSecond,
                         double deliveryDelay = 0);

    MediaType mediaType() const override { return MediaType::Video; }
    std::shared_ptr<const SampleBuffer> nextSample() override;
    void cancel() override;

    static constexpr std::int32_t timescale = 600;

private:
    std::shared_ptr<Clock> clock_;
    std::atomic<bool> cancelled_{false};
    int width_;
    int height_;
    int framesPerSecond_;
    double deliveryDelay_;
    std::int64_t startTicks_;
    std::int64_t frameNumber_ = 0;
};

}  // namespace media
