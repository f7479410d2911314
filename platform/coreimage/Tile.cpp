#include "coreimage/Tile.h"

#include <algorithm>
#include <cstring>

namespace coreimage {

Tile::Tile(const PixelRect& rect)
    : rect_(rect.isEmpty() ? PixelRect{} : rect)
    , pixels_(4 * rect_.area())
{
}

void Tile::fill(float red, float green, float blue, float alpha)
{
    const float values[4] = {red, green, blue, alpha};
    for (int c = 0; c < 4; ++c)
        std::fill_n(plane(c), pixelCount(), values[c]);
    opaque_ = alpha == 1.0f;
}

void Tile::copyFrom(const Tile& source)
{
    const PixelRect overlap = rect_.intersection(source.rect());
    if (overlap.isEmpty())
        return;
    for (int c = 0; c < 4; ++c) {
        for (int y = overlap.y; y < overlap.maxY(); ++y) {
            const float* from = source.row(c, y) + (overlap.x - source.rect().x);
            float* to = row(c, y) + (overlap.x - rect_.x);
            std::memcpy(to, from, sizeof(float) * std::size_t(overlap.width));
        }
    }
}

void Tile::extendEdgesFrom(const Tile& source)
{
    const PixelRect& inner = source.rect();
    for (int c = 0; c < 4; ++c) {
        for (int y = rect_.y; y < rect_.maxY(); ++y) {
            const int sourceY = std::clamp(y, inner.y, inner.maxY() - 1);
            const float* from = source.row(c, sourceY);
            float* to = row(c, y);
            const int left = inner.x - rect_.x;
            const int right = rect_.maxX() - inner.maxX();
            std::fill_n(to, left, from[0]);
            std::memcpy(to + left, from, sizeof(float) * std::size_t(inner.width));
            std::fill_n(to + left + inner.width, right, from[inner.width - 1]);
        }
    }
    opaque_ = source.isOpaque();
}

}  // namespace coreimage
