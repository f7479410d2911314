#include "gpu/StraightPixels.h"

#include <algorithm>

namespace gpu {

namespace {

// Maps an upright pixel (x, y) to the stored pixel: sx = ax*x + bx*y + cx, sy likewise.
struct SourceMapping {
    int ax, bx, cx;
    int ay, by, cy;
};

SourceMapping sourceMapping(graphics::Orientation orientation, int w, int h)
{
    using graphics::Orientation;
    switch (orientation) {
    case Orientation::Up:
        return {1, 0, 0, 0, 1, 0};
    case Orientation::Down:
        return {-1, 0, w - 1, 0, -1, h - 1};
    case Orientation::Left:
        return {0, -1, w - 1, 1, 0, 0};
    case Orientation::Right:
        return {0, 1, 0, -1, 0, h - 1};
    case Orientation::UpMirrored:
        return {-1, 0, w - 1, 0, 1, 0};
    case Orientation::DownMirrored:
        return {1, 0, 0, 0, -1, h - 1};
    case Orientation::LeftMirrored:
        return {0, 1, 0, 1, 0, 0};
    case Orientation::RightMirrored:
        return {0, -1, w - 1, -1, 0, h - 1};
    }
    return {1, 0, 0, 0, 1, 0};
}

void unpremultiplyPixel(const std::uint8_t* in, std::uint8_t* out)
{
    const unsigned a = in[3];
    out[3] = std::uint8_t(a);
    for (int c = 0; c < 3; ++c) {
        if (a == 255)
            out[c] = in[c];
        else if (a == 0)
            out[c] = 0;
        else
            out[c] = std::uint8_t(std::min(255u, (in[c] * 255u + a / 2) / a));
    }
}

}  // namespace

StraightPixels StraightPixels::fromImage(const graphics::Image& image)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap || bitmap->isEmpty())
        return {};
    const int w = bitmap->width();
    const int h = bitmap->height();
    const bool swapped = graphics::swapsDimensions(image.orientation());
    StraightPixels result{swapped ? h : w, swapped ? w : h, {}};
    result.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    const SourceMapping m = sourceMapping(image.orientation(), w, h);
    std::uint8_t* out = result.rgba.data();
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x, out += 4)
            unpremultiplyPixel(bitmap->pixel(m.ax * x + m.bx * y + m.cx, m.ay * x + m.by * y + m.cy), out);
    }
    return result;
}

void premultiply(graphics::Bitmap& bitmap)
{
    std::uint8_t* p = bitmap.data();
    const std::uint8_t* end = p + bitmap.byteCount();
    for (; p != end; p += 4) {
        const unsigned a = p[3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t((p[c] * a + 127) / 255);
    }
}

}  // namespace gpu
