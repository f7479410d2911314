#pragma once

#include <memory>

#include "media/CaptureDeviceDescription.h"
#include "media/Clock.h"
#include "media/SyntheticAudioSource.h"

namespace media {

// The synthetic pair of cameras (back with flash and torch, front without) and
// microphone, and the failures they are to show.
struct SyntheticDeviceOptions {
    std::shared_ptr<Clock> clock;  // none: the machine's clock
    bool frontCamera = true;
    SyntheticAudioSource::Tone tone = SyntheticAudioSource::Tone::Sine;
    double soundDeliveryDelay = 0;  // seconds each run of sound arrives after it was heard
    double pictureDeliveryDelay = 0;  // seconds each picture arrives after it was captured
    CaptureDeviceFaults backCameraFaults;
    CaptureDeviceFaults frontCameraFaults;
    CaptureDeviceFaults microphoneFaults;
};

}  // namespace media
