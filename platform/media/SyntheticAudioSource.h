#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "media/Clock.h"
#include "media/SampleSource.h"

namespace media {

// The synthetic microphone: a 440 Hz sine or silence in buffers of 1024 sample
// frames, each delivered once the clock has passed its end and then the
// delivery delay, as a busy machine delivers sound late. Timestamps are in the
// sample rate's timescale and tell when the sound was captured.
class SyntheticAudioSource : public SampleSource {
public:
    enum class Tone { Sine, Silence };

    SyntheticAudioSource(std::shared_ptr<Clock> clock, int sampleRate, int channels, Tone tone,
                         double deliveryDelay = 0);

    MediaType mediaType() const override { return MediaType::Audio; }
    std::shared_ptr<const SampleBuffer> nextSample() override;
    void cancel() override;

    static constexpr int framesPerBuffer = 1024;
    static constexpr double frequency = 440.0;
    static constexpr float amplitude = 0.25f;

private:
    std::shared_ptr<Clock> clock_;
    std::atomic<bool> cancelled_{false};
    int sampleRate_;
    int channels_;
    Tone tone_;
    double deliveryDelay_;
    std::int64_t startTicks_;
    std::int64_t framesDelivered_ = 0;
};

}  // namespace media
