/*
 * Makes, copies and moves bitmaps whose pixel blocks come from and go back to the recycled-pixel
 * pool. Each block's deleter carries its byte count, so the block returns with its size. Every
 * copy goes through the sizing constructor before its bytes are copied.
 */
#include "graphics/Bitmap.h"

#include <cstring>
#include <utility>

#include "base/Log.h"
#include "graphics/private/RecycledPixels.h"

namespace graphics {

Bitmap::Bitmap(int width, int height, Initial initial)
{
    if (width < 1 || height < 1)
        return;
    // Counted in 64 bits so that sides near the int limit can't overflow: 16384 x 16384 is
    // 268,435,456 pixels and is refused.
    if (std::int64_t(width) * height > kMaxBitmapPixels) {
        base::log("Refused a bitmap of %d x %d pixels: beyond the limit of %lld", width, height,
                  static_cast<long long>(kMaxBitmapPixels));
        return;
    }
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    pixels_ = {recycledPixels::allocate(bytes, initial == Initial::Transparent), FreePixels{bytes}};
    width_ = width;
    height_ = height;
}

// Unset is enough here, because the memcpy overwrites every byte.
Bitmap::Bitmap(const Bitmap& other) : Bitmap(other.width_, other.height_, Initial::Unset)
{
    if (!other.isEmpty())
        std::memcpy(data(), other.data(), byteCount());
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other)
        *this = Bitmap(other);
    return *this;
}

// The source is left 0 x 0 with no block, so it reads as empty.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_))
{
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
}

void Bitmap::FreePixels::operator()(std::uint8_t* pixels) const
{
    recycledPixels::give(pixels, bytes);
}

bool Bitmap::isOpaque() const
{
    const std::uint8_t* pixels = data();
    // Alpha is every fourth byte from index 3. An empty bitmap has none, so it counts as opaque.
    for (std::size_t i = 3; i < byteCount(); i += 4) {
        if (pixels[i] != 255)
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
