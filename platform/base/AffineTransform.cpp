#include "base/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "base/Format.h"

namespace base {

AffineTransform AffineTransform::makeScale(double sx, double sy)
{
    return {sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::makeRotation(double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::makeTranslation(double tx, double ty)
{
    return {1, 0, 0, 1, tx, ty};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const
{
    return {a * o.a + b * o.c,        a * o.b + b * o.d,        c * o.a + d * o.c,
            c * o.b + d * o.d,        tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::scaled(double sx, double sy) const
{
    return makeScale(sx, sy).concat(*this);
}

AffineTransform AffineTransform::rotated(double radians) const
{
    return makeRotation(radians).concat(*this);
}

AffineTransform AffineTransform::translated(double x, double y) const
{
    return makeTranslation(x, y).concat(*this);
}

std::optional<AffineTransform> AffineTransform::inverted() const
{
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    return AffineTransform{d / det,  -b / det, -c / det, a / det, (c * ty - d * tx) / det,
                           (b * tx - a * ty) / det};
}

Point AffineTransform::apply(const Point& p) const
{
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Size AffineTransform::apply(const Size& s) const
{
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::apply(const Rect& r) const
{
    if (r.isNull())
        return r;
    const Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                             apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

double AffineTransform::rotationAngle() const { return std::atan2(b, a); }
double AffineTransform::scaleX() const { return std::hypot(a, b); }
double AffineTransform::scaleY() const { return std::hypot(c, d); }

std::string describe(const AffineTransform& t)
{
    return format("[%g, %g, %g, %g, %g, %g]", t.a, t.b, t.c, t.d, t.tx, t.ty);
}

}  // namespace base
