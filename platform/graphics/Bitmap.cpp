#include "graphics/Bitmap.h"

#include "base/Log.h"

namespace graphics {

Bitmap::Bitmap(int width, int height)
{
    if (width < 1 || height < 1)
        return;
    if (std::int64_t(width) * height > kMaxBitmapPixels) {
        base::log("Refused a bitmap of %d x %d pixels: beyond the limit of %lld", width, height,
                  static_cast<long long>(kMaxBitmapPixels));
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(std::size_t(width) * std::size_t(height) * 4);
}

bool Bitmap::isOpaque() const
{
    for (std::size_t i = 3; i < pixels_.size(); i += 4) {
        if (pixels_[i] != 255)
            return false;
    }
    return true;
}

bool withinBitmapLimits(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxBitmapSide && height <= kMaxBitmapSide
        && width * height <= kMaxBitmapPixels;
}

}  // namespace graphics
