#include "graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graphics {

namespace {

// Control-point distance, as a fraction of the radius, of a cubic curve that
// follows a quarter circle.
constexpr double kQuarterArc = 0.5522847498307936;

// Curves are cut into lines no farther than this from the curve.
constexpr double kFlatness = 0.1;

base::Point lerp(base::Point a, base::Point b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double distance(base::Point a, base::Point b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

base::Point cubicAt(const std::array<base::Point, 4>& p, double t)
{
    const double u = 1 - t;
    return {u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
            u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

// The points after p[0] of a cubic, enough that each chord stays within the flatness.
void flattenCubic(const std::array<base::Point, 4>& p, std::vector<base::Point>& out)
{
    // Wang's bound: the chords stay within the flatness with this many steps.
    const double dd = std::max(std::hypot(p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y),
                               std::hypot(p[1].x - 2 * p[2].x + p[3].x, p[1].y - 2 * p[2].y + p[3].y));
    const int steps = std::clamp(int(std::ceil(std::sqrt(0.75 * dd / kFlatness))), 1, 1000);
    for (int i = 1; i <= steps; ++i)
        out.push_back(cubicAt(p, double(i) / steps));
}

// The path as polylines, one per subpath (a closed one ends at its start).
std::vector<std::vector<base::Point>> flatten(const std::vector<Path::Element>& elements)
{
    std::vector<std::vector<base::Point>> lines;
    base::Point current{}, start{};
    const auto line = [&]() -> std::vector<base::Point>& {
        if (lines.empty())
            lines.push_back({current});
        return lines.back();
    };
    for (const Path::Element& e : elements) {
        switch (e.type) {
        case Path::ElementType::MoveTo:
            current = start = e.points[0];
            lines.push_back({current});
            break;
        case Path::ElementType::LineTo:
            line().push_back(e.points[0]);
            current = e.points[0];
            break;
        case Path::ElementType::QuadTo: {
            const base::Point c1 = lerp(current, e.points[0], 2.0 / 3), c2 = lerp(e.points[1], e.points[0], 2.0 / 3);
            flattenCubic({current, c1, c2, e.points[1]}, line());
            current = e.points[1];
            break;
        }
        case Path::ElementType::CurveTo:
            flattenCubic({current, e.points[0], e.points[1], e.points[2]}, line());
            current = e.points[2];
            break;
        case Path::ElementType::Close:
            line().push_back(start);
            current = start;
            break;
        }
    }
    return lines;
}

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

void Path::addArc(base::Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (clockwise && sweep < 0)
        sweep = std::fmod(sweep, kTurn) + kTurn;
    else if (!clockwise && sweep > 0)
        sweep = std::fmod(sweep, kTurn) - kTurn;
    sweep = std::clamp(sweep, -kTurn, kTurn);

    const auto at = [&](double angle) {
        return base::Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    const base::Point first = at(startAngle);
    if (elements_.empty() || elements_.back().type == ElementType::Close)
        moveTo(first);
    else
        lineTo(first);
    // Cubic pieces of at most a quarter turn each.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (kTurn / 4) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        const double a0 = startAngle + step * i, a1 = a0 + step;
        const base::Point p0 = at(a0), p1 = at(a1);
        curveTo({p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)}, {p1.x + k * std::sin(a1), p1.y - k * std::cos(a1)}, p1);
    }
}

Path Path::trimmed(double start, double end) const
{
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    Path result;
    if (end <= start)
        return result;
    const auto lines = flatten(elements_);
    double total = 0;
    for (const auto& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i)
            total += distance(line[i - 1], line[i]);
    if (total <= 0)
        return result;

    const double from = start * total, to = end * total;
    double walked = 0;
    for (const auto& line : lines) {
        bool open = false;
        for (std::size_t i = 1; i < line.size() && walked < to; ++i) {
            const double length = distance(line[i - 1], line[i]);
            const double segmentEnd = walked + length;
            if (segmentEnd > from && length > 0) {
                const base::Point a = lerp(line[i - 1], line[i], std::max(0.0, (from - walked) / length));
                const base::Point b = lerp(line[i - 1], line[i], std::min(1.0, (to - walked) / length));
                if (!open)
                    result.moveTo(a);
                result.lineTo(b);
                open = true;
            }
            walked = segmentEnd;
        }
    }
    return result;
}

void Path::addPath(const Path& other)
{
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

}  // namespace graphics
