#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "graphics/Image.h"

namespace photos {

// What the library needs to know of a video file. The media module, which
// decodes video, installs one; without it videos are listed with no pixel size,
// no duration and no still image.
class VideoInspector {
public:
    struct Info {
        int pixelWidth = 0;
        int pixelHeight = 0;
        double duration = 0;  // seconds
    };

    virtual ~VideoInspector() = default;
    virtual std::optional<Info> inspect(const std::filesystem::path& file) const = 0;
    // A frame near the start, upright, its longer side at most maxPixelSize.
    virtual std::shared_ptr<graphics::Image> still(const std::filesystem::path& file, int maxPixelSize) const = 0;

    static std::shared_ptr<const VideoInspector> installed();
    static void install(std::shared_ptr<const VideoInspector> inspector);
};

}  // namespace photos
