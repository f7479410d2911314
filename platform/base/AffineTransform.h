#pragma once

#include <optional>
#include <string>

#include "base/Geometry.h"

namespace base {

// Row-vector convention: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeScale(double sx, double sy);
    static AffineTransform makeRotation(double radians);
    static AffineTransform makeTranslation(double tx, double ty);

    bool operator==(const AffineTransform&) const = default;
    bool isIdentity() const { return *this == AffineTransform(); }

    // This transform first, then `other`.
    AffineTransform concat(const AffineTransform& other) const;
    // The operation in this transform's own coordinates: it happens before this transform.
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double radians) const;
    AffineTransform translated(double tx, double ty) const;
    // A singular transform has no inverse.
    std::optional<AffineTransform> inverted() const;

    Point apply(const Point& p) const;
    Size apply(const Size& s) const;  // linear part only, as for a distance
    Rect apply(const Rect& r) const;  // bounding box of the transformed corners

    double rotationAngle() const;
    double scaleX() const;
    double scaleY() const;
};

std::string describe(const AffineTransform& t);

}  // namespace base
