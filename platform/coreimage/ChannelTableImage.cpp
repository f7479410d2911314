#include "coreimage/ChannelTableImage.h"

#include <algorithm>
#include <cstdint>

#include "coreimage/PixelLoops.h"
#include "coreimage/Tile.h"
#include "coreimage/WorkerPool.h"

namespace coreimage {

namespace {

constexpr int kRowsPerBand = 32;

// The straight level of a premultiplied component, rounded.
std::uint8_t straightLevel(std::uint8_t component, std::uint8_t alpha)
{
    if (alpha == 0)
        return 0;
    return std::uint8_t(std::min(255u, (component * 255u + alpha / 2u) / alpha));
}

std::uint8_t byteOf(float unit)
{
    return std::uint8_t(int(clamp01(unit) * 255.0f + 0.5f));
}

}  // namespace

ChannelTableImage::Tables ChannelTableImage::identityTables()
{
    Tables tables{};
    for (Table& table : tables) {
        for (std::size_t k = 0; k < table.size(); ++k)
            table[k] = float(k) / 255.0f;
    }
    return tables;
}

ChannelTableImage::ChannelTableImage(std::shared_ptr<const graphics::Bitmap> bitmap, const Tables& tables)
    : Image({0, 0, double(bitmap->width()), double(bitmap->height())})
    , bitmap_(std::move(bitmap))
    , tables_(tables)
{
}

std::shared_ptr<const ChannelTableImage> ChannelTableImage::withTables(const Tables& tables) const
{
    return std::make_shared<const ChannelTableImage>(bitmap_, tables);
}

// Opacity is found per tile, where the pixels are already in the cache.
void ChannelTableImage::render(Tile& tile) const
{
    const PixelRect& rect = tile.rect();
    bool opaque = true;
    for (int y = rect.y; y < rect.maxY() && opaque; ++y) {
        const std::uint8_t* source = bitmap_->pixel(rect.x, bitmap_->height() - 1 - y);
        for (int x = 0; x < rect.width; ++x)
            opaque = opaque && source[4 * x + 3] == 255;
    }
    for (int y = rect.y; y < rect.maxY(); ++y) {
        const std::uint8_t* source = bitmap_->pixel(rect.x, bitmap_->height() - 1 - y);
        float* out[4] = {tile.row(Tile::Red, y), tile.row(Tile::Green, y), tile.row(Tile::Blue, y),
                         tile.row(Tile::Alpha, y)};
        for (int x = 0; x < rect.width; ++x, source += 4) {
            const float alpha = float(source[3]) / 255.0f;
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t level = opaque ? source[c] : straightLevel(source[c], source[3]);
                out[c][x] = tables_[std::size_t(c)][level] * alpha;
            }
            out[3][x] = alpha;
        }
    }
    tile.setOpaque(opaque);
}

std::shared_ptr<graphics::Bitmap> ChannelTableImage::renderBitmap() const
{
    std::array<std::array<std::uint8_t, 256>, 3> levels{};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t k = 0; k < 256; ++k)
            levels[c][k] = byteOf(tables_[c][k]);
    }
    const int width = bitmap_->width();
    const int height = bitmap_->height();
    auto output = std::make_shared<graphics::Bitmap>(width, height, graphics::Bitmap::Initial::Unset);
    const int bands = (height + kRowsPerBand - 1) / kRowsPerBand;
    WorkerPool& pool = WorkerPool::shared();
    pool.parallelFor(std::size_t(bands), pool.concurrency(), [&](std::size_t band) {
        const int top = int(band) * kRowsPerBand;
        const std::size_t first = std::size_t(top) * std::size_t(width) * 4;
        const std::size_t end = std::size_t(std::min(top + kRowsPerBand, height)) * std::size_t(width) * 4;
        const std::uint8_t* in = bitmap_->data();
        std::uint8_t* out = output->data();
        for (std::size_t i = first; i < end; i += 4) {
            const std::uint8_t alpha = in[i + 3];
            if (alpha == 255) {
                for (std::size_t c = 0; c < 3; ++c)
                    out[i + c] = levels[c][in[i + c]];
            } else {
                for (std::size_t c = 0; c < 3; ++c)
                    out[i + c] = byteOf(tables_[c][straightLevel(in[i + c], alpha)] * (float(alpha) / 255.0f));
            }
            out[i + 3] = alpha;
        }
    });
    return output;
}

}  // namespace coreimage
