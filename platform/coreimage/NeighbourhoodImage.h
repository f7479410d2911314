#pragma once

#include <functional>
#include <memory>

#include "coreimage/Image.h"

namespace coreimage {

// Computes `destination` from `source`, which is the destination's rectangle
// grown by the kernel's reach on every side.
using NeighbourhoodKernel = std::function<void(const Tile& source, Tile& destination)>;

struct Neighbourhood {
    int reach = 0;
    NeighbourhoodKernel kernel;
};

// A filter that reads around each pixel (blurs, sharpening, convolutions, edge
// finders). It keeps its input's extent; near the edges the input's border
// pixels are repeated outwards, so edges neither darken nor ring.
class NeighbourhoodImage final : public Image {
public:
    NeighbourhoodImage(std::shared_ptr<const Image> input, Neighbourhood neighbourhood);

protected:
    void render(Tile& tile) const override;

private:
    std::shared_ptr<const Image> input_;
    Neighbourhood neighbourhood_;
};

}  // namespace coreimage
