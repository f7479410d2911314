#include "graphics/Path.h"

#include <algorithm>

namespace graphics {

namespace {

// Control-point distance, as a fraction of the radius, of a cubic curve that
// follows a quarter circle.
constexpr double kQuarterArc = 0.5522847498307936;

}  // namespace

Path Path::rect(const base::Rect& rect)
{
    Path path;
    path.addRect(rect);
    return path;
}

Path Path::ellipse(const base::Rect& rect)
{
    Path path;
    path.addEllipse(rect);
    return path;
}

Path Path::roundedRect(const base::Rect& rect, double cornerRadius)
{
    Path path;
    path.addRoundedRect(rect, cornerRadius);
    return path;
}

void Path::moveTo(base::Point point)
{
    elements_.push_back({ElementType::MoveTo, {point}});
}

void Path::lineTo(base::Point point)
{
    elements_.push_back({ElementType::LineTo, {point}});
}

void Path::quadTo(base::Point control, base::Point end)
{
    elements_.push_back({ElementType::QuadTo, {control, end}});
}

void Path::curveTo(base::Point control1, base::Point control2, base::Point end)
{
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
}

void Path::close()
{
    elements_.push_back({ElementType::Close, {}});
}

void Path::addRect(const base::Rect& r)
{
    const base::Rect rect = r.standardized();
    moveTo({rect.minX(), rect.minY()});
    lineTo({rect.maxX(), rect.minY()});
    lineTo({rect.maxX(), rect.maxY()});
    lineTo({rect.minX(), rect.maxY()});
    close();
}

void Path::addEllipse(const base::Rect& r)
{
    addRoundedRect(r, std::max(r.width(), r.height()));
}

void Path::addRoundedRect(const base::Rect& r, double cornerRadius)
{
    const base::Rect rect = r.standardized();
    const double rx = std::clamp(cornerRadius, 0.0, rect.width() / 2);
    const double ry = std::clamp(cornerRadius, 0.0, rect.height() / 2);
    const double kx = rx * kQuarterArc;
    const double ky = ry * kQuarterArc;
    const double x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();
    // Clockwise (y grows downwards) from the middle of the right edge; each
    // corner is a quarter ellipse.
    moveTo({x1, y0 + ry});
    lineTo({x1, y1 - ry});
    curveTo({x1, y1 - ry + ky}, {x1 - rx + kx, y1}, {x1 - rx, y1});
    lineTo({x0 + rx, y1});
    curveTo({x0 + rx - kx, y1}, {x0, y1 - ry + ky}, {x0, y1 - ry});
    lineTo({x0, y0 + ry});
    curveTo({x0, y0 + ry - ky}, {x0 + rx - kx, y0}, {x0 + rx, y0});
    lineTo({x1 - rx, y0});
    curveTo({x1 - rx + kx, y0}, {x1, y0 + ry - ky}, {x1, y0 + ry});
    close();
}

void Path::addPath(const Path& other)
{
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

}  // namespace graphics
