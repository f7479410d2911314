#include "coreimage/UpsampledImage.h"

#include <algorithm>
#include <vector>

#include "coreimage/Tile.h"

namespace coreimage {

namespace {

// Where a full-size pixel falls between the small pixels' centres: the lower
// neighbour, the upper one and the weight of the upper one.
struct Between {
    int lower;
    int upper;
    float weight;
};

Between between(int offset, int factor, int count)
{
    const float position = std::clamp((float(offset) + 0.5f) / float(factor) - 0.5f, 0.0f, float(count - 1));
    const int lower = int(position);
    return {lower, std::min(lower + 1, count - 1), position - float(lower)};
}

}  // namespace

UpsampledImage::UpsampledImage(const PixelRect& whole, base::Point origin, int factor, SmallPlanes planes)
    : Image(whole.rect())
    , origin_(origin)
    , factor_(factor)
    , planes_(std::move(planes))
{
}

// Each row is first interpolated between the two small rows around it, over
// the small columns the tile needs, then across.
void UpsampledImage::render(Tile& tile) const
{
    const PixelRect& rect = tile.rect();
    std::vector<Between> columns(std::size_t(rect.width));
    for (int x = 0; x < rect.width; ++x)
        columns[std::size_t(x)] = between(rect.x + x - int(origin_.x), factor_, planes_.width);
    const int first = columns.front().lower;
    const int last = columns.back().upper;
    std::vector<float> across(std::size_t(last - first + 1));
    const std::size_t smallWidth = std::size_t(planes_.width);
    for (int y = rect.y; y < rect.maxY(); ++y) {
        const Between row = between(y - int(origin_.y), factor_, planes_.height);
        for (int c = 0; c < 4; ++c) {
            const float* below = planes_.plane(c) + std::size_t(row.lower) * smallWidth;
            const float* above = planes_.plane(c) + std::size_t(row.upper) * smallWidth;
            for (int i = first; i <= last; ++i)
                across[std::size_t(i - first)] = below[i] + (above[i] - below[i]) * row.weight;
            float* out = tile.row(c, y);
            for (int x = 0; x < rect.width; ++x) {
                const Between& column = columns[std::size_t(x)];
                const float left = across[std::size_t(column.lower - first)];
                out[x] = left + (across[std::size_t(column.upper - first)] - left) * column.weight;
            }
        }
    }
    tile.setOpaque(planes_.opaque);
}

}  // namespace coreimage
