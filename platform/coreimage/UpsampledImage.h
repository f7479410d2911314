#pragma once

#include <memory>
#include <vector>

#include "coreimage/Image.h"
#include "coreimage/PixelRect.h"

namespace coreimage {

// Premultiplied float planes (red, green, blue, alpha, one after another) of an
// image held at a fraction of its size; rows run bottom to top.
struct SmallPlanes {
    int width = 0;
    int height = 0;
    std::vector<float> values;
    bool opaque = false;

    float* plane(int channel) { return values.data() + std::size_t(channel) * std::size_t(width) * std::size_t(height); }
    const float* plane(int channel) const
    {
        return values.data() + std::size_t(channel) * std::size_t(width) * std::size_t(height);
    }
};

// An image over `whole` drawn from planes of 1/factor the size, sampled
// bilinearly between the small pixels' centres (the outermost repeated
// outwards). Small pixel (i, j) stands for the factor x factor pixels from
// (origin.x + i factor, origin.y + j factor); planes that reach a small pixel
// beyond `whole` on every side sample its edges as smoothly as its middle.
class UpsampledImage final : public Image {
public:
    UpsampledImage(const PixelRect& whole, base::Point origin, int factor, SmallPlanes planes);

protected:
    void render(Tile& tile) const override;

private:
    base::Point origin_;
    int factor_;
    SmallPlanes planes_;
};

}  // namespace coreimage
