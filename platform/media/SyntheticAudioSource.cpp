/*
 * Produces a synthetic microphone stream on a given clock. Each nextSample() waits until the clock
 * has passed the end of the next 1024-frame buffer plus the delivery delay. It then fills the
 * buffer with interleaved samples and stamps it with its start in sample-rate ticks. cancel() ends
 * any wait.
 */
#include "media/SyntheticAudioSource.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace media {

SyntheticAudioSource::SyntheticAudioSource(std::shared_ptr<Clock> clock, int sampleRate, int channels, Tone tone,
                                           double deliveryDelay)
    : clock_(std::move(clock)), sampleRate_(sampleRate), channels_(channels), tone_(tone), deliveryDelay_(deliveryDelay),
      startTicks_(std::llround(clock_->now() * sampleRate))
{
}

std::shared_ptr<const SampleBuffer> SyntheticAudioSource::nextSample()
{
    // Example: at 48000 Hz with the clock at 1000.0 at creation, the second buffer starts at tick
    // 48001024 and is heard at about 1000.0427 seconds.
    const MediaTime start = MediaTime::make(startTicks_ + framesDelivered_, sampleRate_);
    const double heard = (start + MediaTime::make(framesPerBuffer, sampleRate_)).seconds();
    if (!clock_->waitUntilOrCancelled(heard + deliveryDelay_, cancelled_))
        return nullptr;
    std::vector<float> samples(static_cast<std::size_t>(framesPerBuffer) * channels_, 0.0f);
    if (tone_ == Tone::Sine) {
        for (int frame = 0; frame < framesPerBuffer; ++frame) {
            // Phase counts from the source's own first frame, not from the clock, so the sine
            // starts at zero.
            const double t = static_cast<double>(framesDelivered_ + frame) / sampleRate_;
            const auto value = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * t));
            for (int channel = 0; channel < channels_; ++channel)
                samples[static_cast<std::size_t>(frame) * channels_ + channel] = value;
        }
    }
    framesDelivered_ += framesPerBuffer;
    return SampleBuffer::makeAudio({sampleRate_, channels_}, std::move(samples), start);
}

void SyntheticAudioSource::cancel()
{
    // Set before waking, so the woken wait sees the flag and answers none.
    cancelled_ = true;
    clock_->wake();
}

}  // namespace media
