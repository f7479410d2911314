#pragma once

#include <cstddef>

#include "coreimage/FloatBuffer.h"
#include "coreimage/PixelRect.h"

namespace coreimage {

// Float pixels of one rectangle, premultiplied, one plane per channel (red,
// green, blue, alpha) so that per-pixel loops vectorise. Rows run bottom to top.
class Tile {
public:
    enum Channel { Red = 0, Green = 1, Blue = 2, Alpha = 3 };

    // The pixels start undefined: a renderer writes every one.
    explicit Tile(const PixelRect& rect);
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    const PixelRect& rect() const { return rect_; }
    std::size_t pixelCount() const { return rect_.area(); }
    int stride() const { return rect_.width; }

    float* plane(int channel) { return pixels_.get() + std::size_t(channel) * pixelCount(); }
    const float* plane(int channel) const { return pixels_.get() + std::size_t(channel) * pixelCount(); }
    // The first pixel of row `y` (image space) of a channel.
    float* row(int channel, int y) { return plane(channel) + std::size_t(y - rect_.y) * std::size_t(rect_.width); }
    const float* row(int channel, int y) const
    {
        return plane(channel) + std::size_t(y - rect_.y) * std::size_t(rect_.width);
    }

    // True when every alpha is 1, which lets colour kernels skip unpremultiplying.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

    void fill(float red, float green, float blue, float alpha);
    void fillClear() { fill(0, 0, 0, 0); }
    // Copies the overlapping pixels of `source`; the rest stays as it was.
    void copyFrom(const Tile& source);
    // Fills this tile from `source`, which lies inside it, repeating the
    // source's edge pixels outwards.
    void extendEdgesFrom(const Tile& source);

private:
    PixelRect rect_;
    FloatBuffer pixels_;
    bool opaque_ = false;
};

}  // namespace coreimage
