#pragma once

#include <memory>
#include <string>

#include "media/AudioOutput.h"

struct pa_simple;

namespace media {

// A playback stream of interleaved floats on the PulseAudio server (which
// PipeWire also serves).
class PulseAudioOutput : public AudioOutput {
public:
    // None when no server answers.
    static std::unique_ptr<PulseAudioOutput> connect(SampleBuffer::AudioFormat format, const std::string& name);
    ~PulseAudioOutput() override;

    void write(const SampleBuffer& samples) override;
    void flush() override;
    void drain() override;

private:
    explicit PulseAudioOutput(pa_simple* stream) : stream_(stream) {}

    pa_simple* stream_;
};

}  // namespace media
