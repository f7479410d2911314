#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Image.h"

namespace gpu {

// The pipeline's textures hold straight (not premultiplied) colour, so that every
// colour formula reads the colour itself; images cross into and out of it here.
struct StraightPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom

    // The image's bitmap upright (its orientation applied), unpremultiplied.
    // Empty for an image without a bitmap.
    static StraightPixels fromImage(const graphics::Image& image);
};

// Straight RGBA, as read back from the GPU, to the bitmap's premultiplied form.
void premultiply(graphics::Bitmap& bitmap);

}  // namespace gpu
