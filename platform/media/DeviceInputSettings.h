#pragma once

#include <string>
#include <utility>
#include <vector>

namespace media {

// Which live input of FFmpeg's device library to open, and how: the input
// format ("video4linux2", "pulse", "alsa", "lavfi"...), the device it reads
// ("/dev/video0", "default", a filter graph) and the input's options by name.
struct DeviceInputSettings {
    std::string format;
    std::string device;
    std::vector<std::pair<std::string, std::string>> options;
};

}  // namespace media
