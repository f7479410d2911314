#include "coreimage/TransformedImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "coreimage/Tile.h"

namespace coreimage {

namespace {

base::Rect transformedExtent(const base::Rect& extent, const base::AffineTransform& transform)
{
    if (isInfinite(extent))
        return extent;
    if (!transform.inverted() || extent.isNull())
        return base::Rect();
    return transform.apply(extent);
}

// Rotations by quarter turns come out of sine and cosine a hair off whole
// numbers; snapping them keeps such transforms exact.
base::AffineTransform snapped(base::AffineTransform t)
{
    for (double* v : {&t.a, &t.b, &t.c, &t.d, &t.tx, &t.ty}) {
        const double whole = std::round(*v);
        if (std::abs(*v - whole) < 1e-12 * std::max(1.0, std::abs(whole)))
            *v = whole;
    }
    return t;
}

bool isWhole(double value)
{
    return value == std::floor(value);
}

bool isUnitOrZero(double value)
{
    return value == 0 || value == 1 || value == -1;
}

// True when the transform sends pixel centres to pixel centres one to one.
bool mapsPixelsOntoPixels(const base::AffineTransform& t)
{
    if (!isUnitOrZero(t.a) || !isUnitOrZero(t.b) || !isUnitOrZero(t.c) || !isUnitOrZero(t.d))
        return false;
    if (std::abs(t.a * t.d - t.b * t.c) != 1)
        return false;
    // Centres (x + 0.5, y + 0.5) must land on centres.
    const base::Point centre = t.apply(base::Point{0.5, 0.5});
    return isWhole(centre.x - 0.5) && isWhole(centre.y - 0.5);
}

// A tile that would read more input pixels than this (16 MiB of floats) is
// rendered in parts, so that strong reductions stay within memory.
constexpr std::size_t kLargestSourceArea = std::size_t(1) << 20;

std::pair<PixelRect, PixelRect> halves(const PixelRect& r)
{
    if (r.width >= r.height) {
        const int left = r.width / 2;
        return {{r.x, r.y, left, r.height}, {r.x + left, r.y, r.width - left, r.height}};
    }
    const int bottom = r.height / 2;
    return {{r.x, r.y, r.width, bottom}, {r.x, r.y + bottom, r.width, r.height - bottom}};
}

int clampedFloor(double value)
{
    constexpr double kLimit = double(1 << 29);
    return int(std::floor(std::clamp(value, -kLimit, kLimit)));
}

// The input pixels that bilinear samples of `tile` may read.
PixelRect sourcePixelsFor(const PixelRect& tile, const base::AffineTransform& inverse)
{
    const base::Rect area = inverse.apply(tile.rect());
    const int x0 = clampedFloor(area.minX() - 0.5);
    const int y0 = clampedFloor(area.minY() - 0.5);
    const int x1 = clampedFloor(area.maxX() - 0.5) + 2;
    const int y1 = clampedFloor(area.maxY() - 0.5) + 2;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TransformedImage::TransformedImage(std::shared_ptr<const Image> input, const base::AffineTransform& transform)
    : Image(transformedExtent(input->extent(), snapped(transform)))
    , input_(std::move(input))
    , inverse_(snapped(transform).inverted().value_or(base::AffineTransform()))
    , pixelExact_(mapsPixelsOntoPixels(snapped(transform)))
{
}

PixelRect TransformedImage::pixelExtent() const
{
    return PixelRect::enclosing(extent());
}

void TransformedImage::render(Tile& tile) const
{
    const PixelRect wanted = sourcePixelsFor(tile.rect(), inverse_);
    const PixelRect inputPixels = input_->pixelExtent();
    const PixelRect readable = wanted.intersection(inputPixels);
    if (readable.isEmpty()) {
        tile.fillClear();
        return;
    }
    if (readable.area() > kLargestSourceArea && tile.pixelCount() > 1) {
        renderInParts(tile);
        return;
    }
    Tile source(readable);
    input_->renderInto(source);
    if (pixelExact_)
        renderPixelExact(source, tile);
    else
        renderBilinear(source, tile);
    tile.setOpaque(source.isOpaque() && inputPixels.contains(wanted));
}

void TransformedImage::renderInParts(Tile& tile) const
{
    bool opaque = true;
    const auto [first, second] = halves(tile.rect());
    for (const PixelRect& half : {first, second}) {
        Tile part(half);
        render(part);
        tile.copyFrom(part);
        opaque = opaque && part.isOpaque();
    }
    tile.setOpaque(opaque);
}

void TransformedImage::renderPixelExact(const Tile& source, Tile& tile) const
{
    const PixelRect& from = source.rect();
    const PixelRect& to = tile.rect();
    // The source pixel of a destination pixel follows from where its centre maps.
    const auto sourceIndex = [&](int x, int y) {
        const base::Point p = inverse_.apply(base::Point{x + 0.5, y + 0.5});
        return base::Point{std::floor(p.x) - from.x, std::floor(p.y) - from.y};
    };
    const base::Point origin = sourceIndex(to.x, to.y);
    const base::Point alongX = sourceIndex(to.x + 1, to.y);
    const base::Point alongY = sourceIndex(to.x, to.y + 1);
    const long stepXx = long(alongX.x - origin.x), stepXy = long(alongX.y - origin.y);
    const long stepYx = long(alongY.x - origin.x), stepYy = long(alongY.y - origin.y);
    for (int c = 0; c < 4; ++c) {
        const float* in = source.plane(c);
        for (int j = 0; j < to.height; ++j) {
            float* out = tile.row(c, to.y + j);
            long sx = long(origin.x) + stepYx * j;
            long sy = long(origin.y) + stepYy * j;
            for (int i = 0; i < to.width; ++i, sx += stepXx, sy += stepXy) {
                const bool inside = sx >= 0 && sy >= 0 && sx < from.width && sy < from.height;
                out[i] = inside ? in[sy * from.width + sx] : 0.0f;
            }
        }
    }
}

void TransformedImage::renderBilinear(const Tile& source, Tile& tile) const
{
    const PixelRect& from = source.rect();
    const PixelRect& to = tile.rect();
    const auto fetch = [&](const float* plane, long x, long y) {
        return (x >= 0 && y >= 0 && x < from.width && y < from.height) ? plane[y * from.width + x] : 0.0f;
    };
    const float* in[4] = {source.plane(0), source.plane(1), source.plane(2), source.plane(3)};
    for (int j = 0; j < to.height; ++j) {
        float* out[4] = {tile.row(0, to.y + j), tile.row(1, to.y + j), tile.row(2, to.y + j), tile.row(3, to.y + j)};
        for (int i = 0; i < to.width; ++i) {
            const base::Point p = inverse_.apply(base::Point{to.x + i + 0.5, to.y + j + 0.5});
            const double u = p.x - 0.5 - from.x;
            const double v = p.y - 0.5 - from.y;
            const double fu = std::floor(u), fv = std::floor(v);
            const long x0 = long(fu), y0 = long(fv);
            const float wx = float(u - fu), wy = float(v - fv);
            for (int c = 0; c < 4; ++c) {
                const float bottom = fetch(in[c], x0, y0) * (1 - wx) + fetch(in[c], x0 + 1, y0) * wx;
                const float top = fetch(in[c], x0, y0 + 1) * (1 - wx) + fetch(in[c], x0 + 1, y0 + 1) * wx;
                out[c][i] = bottom * (1 - wy) + top * wy;
            }
        }
    }
}

}  // namespace coreimage
