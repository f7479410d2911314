#pragma once

#include <memory>

#include "base/Result.h"
#include "gpu/Output.h"
#include "graphics/Image.h"

namespace gpu {

// The source of a chain: a still image, made a frame upright (its orientation
// applied) on the first run and kept for the next.
class Picture : public Output {
public:
    static std::shared_ptr<Picture> create(std::shared_ptr<const graphics::Image> image);

    // Sends the image through the targets. Refused while the application is not
    // active, Unavailable without a GPU, Invalid for an image without pixels,
    // TooLarge for one beyond the GPU's textures; a failure is sent on to the
    // targets in place of the frame.
    base::Result<void> processImage();

private:
    explicit Picture(std::shared_ptr<const graphics::Image> image) : image_(std::move(image)) {}

    // On the CPU where the context uses its kernels, else uploaded.
    base::Result<std::shared_ptr<Framebuffer>> makeFrame() const;

    std::shared_ptr<const graphics::Image> image_;
    std::shared_ptr<Framebuffer> frame_;
};

}  // namespace gpu
