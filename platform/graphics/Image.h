#pragma once

#include <memory>

#include "base/Geometry.h"
#include "graphics/Bitmap.h"

namespace graphics {

// The phone's eight image orientations, in its numbering.
enum class Orientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

// EXIF numbering: up 1, up-mirrored 2, down 3, down-mirrored 4, left-mirrored 5,
// right 6, right-mirrored 7, left 8. Out-of-range numbers read as up.
int exifOrientation(Orientation orientation);
Orientation orientationFromExif(int exif);
// Left and right orientations (mirrored or not) swap width and height.
bool swapsDimensions(Orientation orientation);

// An immutable image: a bitmap shown at a scale (pixels per point) and in an
// orientation. An image may have no bitmap, like an image backed by a recipe
// that was never rendered; it then has only a size.
class Image {
public:
    // None without a bitmap. A scale of zero or below reads as 1.
    static std::shared_ptr<Image> create(std::shared_ptr<const Bitmap> bitmap, double scale = 1.0,
                                         Orientation orientation = Orientation::Up);
    static std::shared_ptr<Image> createWithoutBitmap(base::Size size, double scale = 1.0);

    const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
    double scale() const { return scale_; }
    Orientation orientation() const { return orientation_; }

    // In points, with the orientation applied.
    base::Size size() const;
    // The bitmap's own width and height in pixels (before orientation).
    int pixelWidth() const;
    int pixelHeight() const;

    // The same bitmap at another scale or orientation.
    std::shared_ptr<Image> withScale(double scale, Orientation orientation) const;

private:
    Image() = default;

    std::shared_ptr<const Bitmap> bitmap_;
    base::Size sizeWithoutBitmap_;
    double scale_ = 1.0;
    Orientation orientation_ = Orientation::Up;
};

}  // namespace graphics
