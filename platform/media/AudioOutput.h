#pragma once

#include <memory>
#include <string>

#include "media/SampleBuffer.h"

namespace media {

// Where played sound goes: the desktop's sound server, or nowhere.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Queues the samples (in the output's format) for playing; may wait while the
    // output's buffer is full.
    virtual void write(const SampleBuffer& samples) = 0;
    // Forgets what is queued and not yet heard.
    virtual void flush() = 0;
    // Returns once everything written has been heard.
    virtual void drain() = 0;

    // A stream on the desktop's sound server (PulseAudio, or PipeWire through it)
    // when one answers; otherwise an output that discards, so that a machine
    // without sound plays with the same timing, silently. `name` labels the stream.
    static std::unique_ptr<AudioOutput> open(SampleBuffer::AudioFormat format, const std::string& name);
};

}  // namespace media
