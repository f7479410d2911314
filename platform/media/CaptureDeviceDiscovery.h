#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "media/CaptureDevice.h"
#include "media/SyntheticDeviceOptions.h"

namespace media {

// The capture devices of this machine: its V4L2 cameras with the default
// microphone, or the synthetic pair and microphone when it has no camera or
// when the environment says KADRIX_CAPTURE=synthetic. Tests configure the
// synthetic devices with their own clock and failures.
class CaptureDeviceDiscovery {
public:
    // Cameras in the platform's order (back first) or microphones.
    static std::vector<std::shared_ptr<CaptureDevice>> devices(MediaType type);
    // The first device of the type; none when there is none.
    static std::shared_ptr<CaptureDevice> defaultDevice(MediaType type);
    // The first camera at the position; none when there is none.
    static std::shared_ptr<CaptureDevice> camera(CaptureDevicePosition position);

    // From now on, the devices found again, with cameras among the videoN
    // nodes of the folder.
    static void discoverDevices(const std::filesystem::path& deviceFolder = "/dev");
    // From now on, new synthetic devices made with these options.
    static void useSyntheticDevices(const SyntheticDeviceOptions& options);
    // From now on, these devices (tests: cameras of other kinds).
    static void useDevices(std::vector<std::shared_ptr<CaptureDevice>> devices);
};

}  // namespace media
