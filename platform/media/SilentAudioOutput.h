#pragma once

#include "media/AudioOutput.h"

namespace media {

// Sound for nobody: what a machine without a sound server plays to.
class SilentAudioOutput : public AudioOutput {
public:
    void write(const SampleBuffer& /*samples*/) override {}
    void flush() override {}
    void drain() override {}
};

}  // namespace media
