#pragma once

#include <memory>
#include <vector>

#include "media/CaptureDevice.h"
#include "media/SyntheticDeviceOptions.h"

namespace media {

// The capture devices of this machine. Until V4L2 capture comes, these are the
// synthetic cameras and microphone, which tests configure with their own clock
// and failures.
class CaptureDeviceDiscovery {
public:
    // Cameras in the platform's order (back first) or microphones.
    static std::vector<std::shared_ptr<CaptureDevice>> devices(MediaType type);
    // The first device of the type; none when there is none.
    static std::shared_ptr<CaptureDevice> defaultDevice(MediaType type);
    // The first camera at the position; none when there is none.
    static std::shared_ptr<CaptureDevice> camera(CaptureDevicePosition position);

    // From now on, new synthetic devices made with these options.
    static void useSyntheticDevices(const SyntheticDeviceOptions& options);
};

}  // namespace media
