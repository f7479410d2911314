#include "coreimage/ColorImage.h"

#include <algorithm>

#include "coreimage/Tile.h"

namespace coreimage {

ColorImage::ColorImage(const base::Color& color)
    : Image(infiniteRect())
    , color_(color)
{
}

void ColorImage::render(Tile& tile) const
{
    const float alpha = float(std::clamp(color_.alpha, 0.0, 1.0));
    tile.fill(float(color_.red) * alpha, float(color_.green) * alpha, float(color_.blue) * alpha, alpha);
}

}  // namespace coreimage
