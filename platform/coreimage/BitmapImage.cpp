#include "coreimage/BitmapImage.h"

#include <cstdint>

#include "coreimage/Tile.h"

namespace coreimage {

BitmapImage::BitmapImage(std::shared_ptr<const graphics::Bitmap> bitmap)
    : Image({0, 0, double(bitmap->width()), double(bitmap->height())})
    , bitmap_(std::move(bitmap))
    , opaque_(bitmap_->isOpaque())
{
}

void BitmapImage::render(Tile& tile) const
{
    constexpr float kScale = 1.0f / 255.0f;
    const PixelRect& rect = tile.rect();
    const int width = rect.width;
    for (int y = rect.y; y < rect.maxY(); ++y) {
        const std::uint8_t* source = bitmap_->pixel(rect.x, bitmap_->height() - 1 - y);
        float* red = tile.row(Tile::Red, y);
        float* green = tile.row(Tile::Green, y);
        float* blue = tile.row(Tile::Blue, y);
        float* alpha = tile.row(Tile::Alpha, y);
#pragma omp simd
        for (int x = 0; x < width; ++x) {
            red[x] = float(source[4 * x]) * kScale;
            green[x] = float(source[4 * x + 1]) * kScale;
            blue[x] = float(source[4 * x + 2]) * kScale;
            alpha[x] = float(source[4 * x + 3]) * kScale;
        }
    }
    tile.setOpaque(opaque_);
}

}  // namespace coreimage
