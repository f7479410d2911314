#pragma once

#include <memory>

#include "media/CaptureDevice.h"
#include "media/Clock.h"

namespace media {

// The machine's default audio input as a microphone: the sound server's
// (PulseAudio or PipeWire) when one answers, else ALSA's default device,
// asked for 48 kHz mono. Whether it delivers shows only when it is opened.
class DefaultMicrophone {
public:
    static std::shared_ptr<CaptureDevice> device(std::shared_ptr<Clock> clock);
};

}  // namespace media
