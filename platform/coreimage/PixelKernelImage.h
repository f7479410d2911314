#pragma once

#include <functional>
#include <memory>

#include "coreimage/Image.h"

namespace coreimage {

// Changes a tile's pixels in place, each from itself alone.
using PixelKernel = std::function<void(Tile& tile)>;

// A per-pixel filter: its input's pixels, changed by a kernel. Chains of them
// work on one tile in place, so consecutive colour filters cost no extra buffers.
class PixelKernelImage final : public Image {
public:
    PixelKernelImage(std::shared_ptr<const Image> input, PixelKernel kernel);

protected:
    void render(Tile& tile) const override;

private:
    std::shared_ptr<const Image> input_;
    PixelKernel kernel_;
};

}  // namespace coreimage
