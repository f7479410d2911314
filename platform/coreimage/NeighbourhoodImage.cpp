#include "coreimage/NeighbourhoodImage.h"

#include "coreimage/Tile.h"

namespace coreimage {

NeighbourhoodImage::NeighbourhoodImage(std::shared_ptr<const Image> input, Neighbourhood neighbourhood)
    : Image(input->extent())
    , input_(std::move(input))
    , neighbourhood_(std::move(neighbourhood))
{
}

void NeighbourhoodImage::render(Tile& tile) const
{
    const PixelRect needed = tile.rect().outset(neighbourhood_.reach);
    const PixelRect available = needed.intersection(input_->pixelExtent());
    Tile source(needed);
    if (available == needed) {
        input_->renderInto(source);
    } else {
        Tile inside(available);
        input_->renderInto(inside);
        source.extendEdgesFrom(inside);
    }
    neighbourhood_.kernel(source, tile);
}

}  // namespace coreimage
