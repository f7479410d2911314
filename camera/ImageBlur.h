#pragma once

#include <cstdint>
#include <memory>

#include "graphics/Image.h"

// The camera's image blur: one pass of a small Gaussian, the binomial kernel
// 1 4 6 4 1 (sixteenths) across and then down (a deviation of about one pixel),
// with a bias added to every colour channel afterwards, so that repeated passes
// soften and slightly lighten. Edges repeat their outermost pixels. Any thread.
class ImageBlur {
public:
    // None for no image or one without pixels; keeps the scale and orientation.
    static std::shared_ptr<graphics::Image> gaussianBlur(const std::shared_ptr<graphics::Image>& image,
                                                         std::uint8_t bias);
};
