#pragma once

#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "graphics/Image.h"

namespace gpu {

// One frame of the pipeline: a texture of straight RGBA, rows top to bottom, with
// the scale of the image it came from, and a framebuffer object once something
// renders into it. Every call needs the shared context current (a live
// `Context::Scope`); the destructor takes its own scope and leaves the texture
// for the next frame of that size.
class Framebuffer {
public:
    // Empty, to render into. Invalid below one pixel a side, TooLarge beyond
    // the GPU's largest texture.
    static base::Result<std::shared_ptr<Framebuffer>> create(int width, int height, double scale);
    // The image upright; Invalid for an image without pixels, TooLarge as above.
    static base::Result<std::shared_ptr<Framebuffer>> createFromImage(const graphics::Image& image);
    static base::Result<std::shared_ptr<Framebuffer>> createFromPixels(int width, int height,
                                                                       const std::uint8_t* straightRgba, double scale);

    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    unsigned texture() const { return texture_; }

    // Makes this the render target with a viewport over all of it. Io when the
    // framebuffer object cannot be completed.
    base::Result<void> bindAsTarget();
    // Its pixels as an upright image at its scale; Io when reading fails.
    base::Result<std::shared_ptr<graphics::Image>> readImage();

private:
    Framebuffer(int width, int height, double scale, unsigned texture, unsigned framebuffer);

    int width_;
    int height_;
    double scale_;
    unsigned texture_;
    unsigned framebuffer_;
};

}  // namespace gpu
