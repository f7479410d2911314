#pragma once

#include "photos/VideoInspector.h"

// What the photo library learns of a video file, read with the media module:
// its upright pixel size, its duration and a still of its first frame.
// Installed before the library is first scanned, so that the camera's album
// grid shows video thumbnails and durations.
class MovieInspector : public photos::VideoInspector {
public:
    static void install();

    std::optional<Info> inspect(const std::filesystem::path& file) const override;
    std::shared_ptr<graphics::Image> still(const std::filesystem::path& file, int maxPixelSize) const override;
};
