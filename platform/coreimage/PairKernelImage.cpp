#include "coreimage/PairKernelImage.h"

#include "coreimage/Tile.h"

namespace coreimage {

PairKernelImage::PairKernelImage(std::shared_ptr<const Image> input, std::shared_ptr<const Image> other,
                                 PairKernel kernel)
    : Image(input->extent())
    , input_(std::move(input))
    , other_(std::move(other))
    , kernel_(std::move(kernel))
{
}

void PairKernelImage::render(Tile& tile) const
{
    input_->renderInto(tile);
    Tile other(tile.rect());
    other_->renderInto(other);
    kernel_(tile, other);
}

}  // namespace coreimage
