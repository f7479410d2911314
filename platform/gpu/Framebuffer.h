#pragma once

#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "graphics/Image.h"

namespace coreimage {
class Image;
}

namespace gpu {

// One frame of the pipeline, with the scale of the image it came from: on the
// GPU a texture of straight RGBA, rows top to bottom, and a framebuffer object
// once something renders into it; on the CPU a recipe of the CPU kernels
// (upright, extent (0, 0, width, height)), computed only when read, so that
// consecutive per-pixel steps run as one pass over each tile. Every call on a
// GPU frame needs the shared context current (a live `Context::Scope`); the
// destructor takes its own scope and leaves the texture for the next frame of
// that size.
class Framebuffer {
public:
    // A frame on the CPU. `computed`: the recipe only reads stored pixels, so
    // reading it twice costs no work twice.
    static std::shared_ptr<Framebuffer> createOnCpu(std::shared_ptr<const coreimage::Image> recipe, int width,
                                                   int height, double scale, bool computed);
    // The image upright on the CPU; Invalid for an image without pixels.
    static base::Result<std::shared_ptr<Framebuffer>> createOnCpuFromImage(const graphics::Image& image);
    // The frame as a texture: a GPU frame itself, a CPU frame computed and uploaded.
    static base::Result<std::shared_ptr<Framebuffer>> onGpu(const std::shared_ptr<Framebuffer>& frame);
    // A CPU frame computed once now, for a frame that several steps read; any
    // other frame itself.
    static base::Result<std::shared_ptr<Framebuffer>> computed(const std::shared_ptr<Framebuffer>& frame);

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
    bool isOnCpu() const { return recipe_ != nullptr; }
    // Null for a GPU frame.
    const std::shared_ptr<const coreimage::Image>& recipe() const { return recipe_; }

    // Makes this the render target with a viewport over all of it. Io when the
    // framebuffer object cannot be completed.
    base::Result<void> bindAsTarget();
    // Its pixels as an upright image at its scale; Io when reading fails.
    base::Result<std::shared_ptr<graphics::Image>> readImage();

private:
    Framebuffer(int width, int height, double scale, unsigned texture, unsigned framebuffer);
    Framebuffer(std::shared_ptr<const coreimage::Image> recipe, int width, int height, double scale, bool computed);

    base::Result<std::shared_ptr<graphics::Image>> computeImage() const;

    int width_;
    int height_;
    double scale_;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    std::shared_ptr<const coreimage::Image> recipe_;
    bool computed_ = false;
};

}  // namespace gpu
