#pragma once

#include <functional>
#include <memory>

#include "coreimage/Image.h"

namespace coreimage {

// Changes a tile's pixels in place, each from itself and the same pixel of a
// second image (`other`, a tile over the same rectangle).
using PairKernel = std::function<void(Tile& tile, const Tile& other)>;

// A per-pixel filter of two images, with the first one's extent: blends and
// mixes that a chain of colour filters can run tile by tile.
class PairKernelImage final : public Image {
public:
    PairKernelImage(std::shared_ptr<const Image> input, std::shared_ptr<const Image> other, PairKernel kernel);

protected:
    void render(Tile& tile) const override;

private:
    std::shared_ptr<const Image> input_;
    std::shared_ptr<const Image> other_;
    PairKernel kernel_;
};

}  // namespace coreimage
