#include "coreimage/PixelKernelImage.h"

#include "coreimage/Tile.h"

namespace coreimage {

PixelKernelImage::PixelKernelImage(std::shared_ptr<const Image> input, PixelKernel kernel)
    : Image(input->extent())
    , input_(std::move(input))
    , kernel_(std::move(kernel))
{
}

void PixelKernelImage::render(Tile& tile) const
{
    input_->renderInto(tile);
    kernel_(tile);
}

}  // namespace coreimage
