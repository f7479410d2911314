#pragma once

#include <memory>

#include "gpu/Output.h"
#include "graphics/Image.h"

namespace gpu {

// The source of a chain: a still image, uploaded upright (its orientation
// applied) on the first run and kept for the next.
class Picture : public Output {
public:
    static std::shared_ptr<Picture> create(std::shared_ptr<const graphics::Image> image);

    // Sends the image through the targets. False, and nothing sent, while the
    // application is not active, without a GPU, or for an image without pixels.
    bool processImage();

private:
    explicit Picture(std::shared_ptr<const graphics::Image> image) : image_(std::move(image)) {}

    std::shared_ptr<const graphics::Image> image_;
    std::shared_ptr<Framebuffer> frame_;
};

}  // namespace gpu
