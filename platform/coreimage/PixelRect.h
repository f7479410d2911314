#pragma once

#include <cstddef>

#include "base/Geometry.h"

namespace coreimage {

// A rectangle of whole pixels in image space (y grows upwards); pixel (x, y)
// covers [x, x + 1) x [y, y + 1).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;

    // The pixels whose centres lie inside the rectangle; an infinite rectangle
    // gives a bounded stand-in far larger than any renderable image.
    static PixelRect covering(const base::Rect& rect);
    // The whole pixels the rectangle touches, ignoring slivers of a millionth
    // of a pixel left by rounding; bounded the same way.
    static PixelRect enclosing(const base::Rect& rect);

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int maxX() const { return x + width; }
    int maxY() const { return y + height; }
    std::size_t area() const { return isEmpty() ? 0 : std::size_t(width) * std::size_t(height); }
    bool contains(const PixelRect& other) const;
    PixelRect intersection(const PixelRect& other) const;  // empty when they do not meet
    PixelRect outset(int by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
    base::Rect rect() const { return {double(x), double(y), double(width), double(height)}; }
};

}  // namespace coreimage
