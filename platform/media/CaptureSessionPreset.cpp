/*
 * Chooses a camera format for a capture-session preset. The relative presets rank the formats by
 * pixel count and take the largest, the middle or the smallest one. The fixed-size presets look
 * for an exact width and height in the unsorted list, so the first such format wins.
 */
#include "media/CaptureSessionPreset.h"

#include <algorithm>

namespace media {

namespace {

std::optional<CaptureFormat> formatOfSize(const std::vector<CaptureFormat>& formats, int width, int height)
{
    const auto found = std::find_if(formats.begin(), formats.end(), [&](const CaptureFormat& format) {
        return format.width == width && format.height == height;
    });
    return found == formats.end() ? std::nullopt : std::optional(*found);
}

// Smallest picture first.
std::vector<CaptureFormat> byPixelCount(std::vector<CaptureFormat> formats)
{
    // The sort is stable, so formats with equal pixel counts keep their given order, and back()
    // takes the last of them.
    std::stable_sort(formats.begin(), formats.end(), [](const CaptureFormat& a, const CaptureFormat& b) {
        return a.width * a.height < b.width * b.height;
    });
    return formats;
}

}  // namespace

std::optional<CaptureFormat> formatForPreset(CaptureSessionPreset preset, const std::vector<CaptureFormat>& formats)
{
    if (formats.empty())
        return std::nullopt;
    const auto sorted = byPixelCount(formats);
    switch (preset) {
    case CaptureSessionPreset::Photo:
    case CaptureSessionPreset::High:
        return sorted.back();
    case CaptureSessionPreset::Medium:
        // For an even count this is the upper middle: with four formats it is index 2, the third
        // smallest.
        return sorted[sorted.size() / 2];
    case CaptureSessionPreset::Low:
        return sorted.front();
    case CaptureSessionPreset::Preset640x480:
        return formatOfSize(formats, 640, 480);
    case CaptureSessionPreset::Preset1280x720:
        return formatOfSize(formats, 1280, 720);
    case CaptureSessionPreset::Preset1920x1080:
        return formatOfSize(formats, 1920, 1080);
    }
    return std::nullopt;
}

}  // namespace media
