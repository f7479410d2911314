#include "coreimage/Context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "coreimage/Image.h"
#include "coreimage/Tile.h"
#include "coreimage/WorkerPool.h"

namespace coreimage {

namespace {

// Tiles small enough to stay in a core's cache through a chain of filters.
constexpr int kTileWidth = 256;
constexpr int kTileHeight = 128;
// 16384 x 16384 pixels (1 GiB of bitmap): beyond any photo the program handles.
constexpr std::size_t kLargestPixelCount = std::size_t(1) << 28;

base::Result<PixelRect> renderablePixels(const base::Rect& rect)
{
    const auto refused = [&](base::ErrorCode code) {
        return base::Error::make(code, "Core Image context: cannot render over %@", rect);
    };
    if (rect.isNull() || rect.isEmpty() || isInfinite(rect))
        return refused(base::ErrorCode::Invalid);
    constexpr double kFarthest = 1e8;
    if (std::abs(rect.minX()) > kFarthest || std::abs(rect.minY()) > kFarthest)
        return refused(base::ErrorCode::Invalid);
    if (rect.width() > kFarthest || rect.height() > kFarthest)
        return refused(base::ErrorCode::TooLarge);
    const PixelRect whole = PixelRect::enclosing(rect);
    if (whole.isEmpty())
        return refused(base::ErrorCode::Invalid);
    if (whole.area() > kLargestPixelCount)
        return refused(base::ErrorCode::TooLarge);
    return whole;
}

float clampedTo(float value, float top)
{
    return value < 0.0f ? 0.0f : (value > top ? top : value);
}

std::uint8_t byteOf(float unit)
{
    return std::uint8_t(int(unit * 255.0f + 0.5f));
}

// Premultiplied floats to bytes: alpha clamped to 0...1, colour to 0...alpha.
void writeTile(const Tile& tile, const PixelRect& whole, graphics::Bitmap& bitmap)
{
    const PixelRect rect = tile.rect();
    const int width = rect.width;
    for (int y = rect.y; y < rect.maxY(); ++y) {
        const float* red = tile.row(Tile::Red, y);
        const float* green = tile.row(Tile::Green, y);
        const float* blue = tile.row(Tile::Blue, y);
        const float* alpha = tile.row(Tile::Alpha, y);
        std::uint8_t* out = bitmap.pixel(rect.x - whole.x, whole.maxY() - 1 - y);
#pragma omp simd
        for (int x = 0; x < width; ++x) {
            const float a = clampedTo(alpha[x], 1.0f);
            out[4 * x] = byteOf(clampedTo(red[x], a));
            out[4 * x + 1] = byteOf(clampedTo(green[x], a));
            out[4 * x + 2] = byteOf(clampedTo(blue[x], a));
            out[4 * x + 3] = byteOf(a);
        }
    }
}

}  // namespace

std::shared_ptr<Context> Context::create()
{
    return create(Options());
}

std::shared_ptr<Context> Context::create(const Options& options)
{
    return std::make_shared<Context>(options);
}

base::Result<std::shared_ptr<graphics::Bitmap>> Context::render(const Image& image, const base::Rect& rect) const
{
    const auto whole = renderablePixels(rect);
    if (!whole)
        return whole.error();
    auto bitmap = std::make_shared<graphics::Bitmap>(whole->width, whole->height, graphics::Bitmap::Initial::Unset);
    const int columns = (whole->width + kTileWidth - 1) / kTileWidth;
    const int rows = (whole->height + kTileHeight - 1) / kTileHeight;
    WorkerPool& pool = WorkerPool::shared();
    const int threads = options_.maximumThreads > 0 ? options_.maximumThreads : pool.concurrency();
    pool.parallelFor(std::size_t(columns) * std::size_t(rows), threads, [&](std::size_t index) {
        const int column = int(index % std::size_t(columns));
        const int row = int(index / std::size_t(columns));
        const PixelRect part{whole->x + column * kTileWidth, whole->y + row * kTileHeight, kTileWidth, kTileHeight};
        Tile tile(part.intersection(*whole));
        image.renderInto(tile);
        writeTile(tile, *whole, *bitmap);
    });
    return bitmap;
}

base::Result<std::shared_ptr<graphics::Image>> Context::createImage(const Image& image, const base::Rect& rect,
                                                                    double scale,
                                                                    graphics::Orientation orientation) const
{
    auto bitmap = render(image, rect);
    if (!bitmap)
        return bitmap.error();
    return graphics::Image::create(std::move(*bitmap), scale, orientation);
}

}  // namespace coreimage
