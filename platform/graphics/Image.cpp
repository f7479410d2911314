#include "graphics/Image.h"

#include <array>
#include <cmath>
#include <utility>

namespace graphics {

namespace {

// EXIF number of each orientation, in the phone's numbering order.
constexpr std::array<int, 8> kExifByOrientation = {1, 3, 8, 6, 2, 4, 5, 7};

double usableScale(double scale)
{
    // A scale of zero or below would make an infinite size; the phone reads it as 1.
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

base::Size oriented(base::Size size, Orientation orientation)
{
    return swapsDimensions(orientation) ? base::Size{size.height, size.width} : size;
}

}  // namespace

int exifOrientation(Orientation orientation)
{
    const auto index = std::size_t(orientation);
    return index < kExifByOrientation.size() ? kExifByOrientation[index] : 1;
}

Orientation orientationFromExif(int exif)
{
    for (std::size_t i = 0; i < kExifByOrientation.size(); ++i) {
        if (kExifByOrientation[i] == exif)
            return Orientation(i);
    }
    return Orientation::Up;
}

bool swapsDimensions(Orientation orientation)
{
    switch (orientation) {
    case Orientation::Left:
    case Orientation::Right:
    case Orientation::LeftMirrored:
    case Orientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

std::shared_ptr<Image> Image::create(std::shared_ptr<const Bitmap> bitmap, double scale, Orientation orientation)
{
    if (!bitmap)
        return nullptr;
    std::shared_ptr<Image> image(new Image);
    image->bitmap_ = std::move(bitmap);
    image->scale_ = usableScale(scale);
    image->orientation_ = orientation;
    return image;
}

std::shared_ptr<Image> Image::createWithoutBitmap(base::Size size, double scale)
{
    std::shared_ptr<Image> image(new Image);
    image->sizeWithoutBitmap_ = size;
    image->scale_ = usableScale(scale);
    return image;
}

base::Size Image::size() const
{
    if (!bitmap_)
        return sizeWithoutBitmap_;
    return oriented({bitmap_->width() / scale_, bitmap_->height() / scale_}, orientation_);
}

int Image::pixelWidth() const
{
    if (bitmap_)
        return bitmap_->width();
    return int(std::lround(oriented(sizeWithoutBitmap_, orientation_).width * scale_));
}

int Image::pixelHeight() const
{
    if (bitmap_)
        return bitmap_->height();
    return int(std::lround(oriented(sizeWithoutBitmap_, orientation_).height * scale_));
}

std::shared_ptr<Image> Image::withScale(double scale, Orientation orientation) const
{
    if (bitmap_)
        return create(bitmap_, scale, orientation);
    const double newScale = usableScale(scale);
    const base::Size pixels{pixelWidth() * 1.0, pixelHeight() * 1.0};
    auto image = createWithoutBitmap(oriented({pixels.width / newScale, pixels.height / newScale}, orientation),
                                     newScale);
    image->orientation_ = orientation;
    return image;
}

}  // namespace graphics
