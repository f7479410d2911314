#pragma once

#include <memory>

#include "graphics/Image.h"

// Turns and mirrors of an image's stored pixels, its orientation flag left
// aside; the result keeps the source's scale and orientation. Any thread; none
// for no image or an image without pixels.
class ImageRotation {
public:
    // The pixels turned about their centre onto a canvas the size of the turned
    // bounding box; positive degrees turn counter-clockwise as displayed.
    static std::shared_ptr<graphics::Image> rotateInDegrees(const std::shared_ptr<graphics::Image>& image,
                                                            double degrees);
    // The pixels mirrored left to right.
    static std::shared_ptr<graphics::Image> horizontalFlip(const std::shared_ptr<graphics::Image>& image);
};
