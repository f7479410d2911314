#include "coreimage/PixelRect.h"

#include <algorithm>
#include <cmath>

namespace coreimage {

namespace {

// Keeps coordinates and their sums far inside int.
constexpr double kLimit = double(1 << 29);

int firstCentreAtOrAfter(double edge)
{
    return int(std::ceil(std::clamp(edge, -kLimit, kLimit) - 0.5));
}

}  // namespace

PixelRect PixelRect::covering(const base::Rect& rect)
{
    if (rect.isNull() || rect.isEmpty())
        return {};
    const int x0 = firstCentreAtOrAfter(rect.minX());
    const int y0 = firstCentreAtOrAfter(rect.minY());
    const int x1 = firstCentreAtOrAfter(rect.maxX());
    const int y1 = firstCentreAtOrAfter(rect.maxY());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::enclosing(const base::Rect& rect)
{
    if (rect.isNull() || rect.isEmpty())
        return {};
    constexpr double kSliver = 1e-6;
    const auto lower = [](double edge) { return int(std::floor(std::clamp(edge + kSliver, -kLimit, kLimit))); };
    const auto upper = [](double edge) { return int(std::ceil(std::clamp(edge - kSliver, -kLimit, kLimit))); };
    const int x0 = lower(rect.minX()), y0 = lower(rect.minY());
    const int x1 = upper(rect.maxX()), y1 = upper(rect.maxY());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool PixelRect::contains(const PixelRect& other) const
{
    return other.x >= x && other.y >= y && other.maxX() <= maxX() && other.maxY() <= maxY();
}

PixelRect PixelRect::intersection(const PixelRect& other) const
{
    const int x0 = std::max(x, other.x);
    const int y0 = std::max(y, other.y);
    const int x1 = std::min(maxX(), other.maxX());
    const int y1 = std::min(maxY(), other.maxY());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace coreimage
