#pragma once

#include <optional>
#include <vector>

#include "media/CaptureDeviceDescription.h"

namespace media {

// What a capture session asks of its cameras. The fixed sizes need a camera
// format of that size; the others pick among what the camera has.
enum class CaptureSessionPreset { Photo, High, Medium, Low, Preset640x480, Preset1280x720, Preset1920x1080 };

// The format a camera with these formats takes for the preset; none when it has none that fits.
std::optional<CaptureFormat> formatForPreset(CaptureSessionPreset preset, const std::vector<CaptureFormat>& formats);

}  // namespace media
