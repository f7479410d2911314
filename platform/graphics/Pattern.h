#pragma once

#include <memory>

#include "graphics/Image.h"

namespace graphics {

// A colour made of an image, like the phone's pattern colours: painting with it
// tiles the image at its size in points, the first tile at the origin of the
// space being painted.
struct Pattern {
    std::shared_ptr<const Image> image;

    bool operator==(const Pattern&) const = default;
};

}  // namespace graphics
