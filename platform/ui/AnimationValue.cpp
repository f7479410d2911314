#include "ui/AnimationValue.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {

double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

// The linear part as a rotation by `angle`, then a shear `shear` along the
// rotated x axis and the scales along both axes (row vectors: p' = p * M).
struct DecomposedTransform {
    double scaleX = 1, scaleY = 1, shear = 0, angle = 0, tx = 0, ty = 0;

    explicit DecomposedTransform(const base::AffineTransform& t) : tx(t.tx), ty(t.ty)
    {
        scaleX = std::hypot(t.a, t.b);
        angle = scaleX > 0 ? std::atan2(t.b, t.a) : 0;
        const double ux = std::cos(angle), uy = std::sin(angle);
        shear = t.c * ux + t.d * uy;
        scaleY = -t.c * uy + t.d * ux;
    }
    DecomposedTransform() = default;

    base::AffineTransform compose() const
    {
        const double ux = std::cos(angle), uy = std::sin(angle);
        return {scaleX * ux, scaleX * uy, shear * ux - scaleY * uy, shear * uy + scaleY * ux, tx, ty};
    }
};

base::AffineTransform mixTransforms(const base::AffineTransform& from, const base::AffineTransform& to, double t)
{
    const DecomposedTransform a(from), b(to);
    double targetAngle = b.angle;
    if (targetAngle - a.angle > std::numbers::pi)
        targetAngle -= 2 * std::numbers::pi;
    else if (a.angle - targetAngle > std::numbers::pi)
        targetAngle += 2 * std::numbers::pi;
    DecomposedTransform m;
    m.scaleX = mix(a.scaleX, b.scaleX, t);
    m.scaleY = mix(a.scaleY, b.scaleY, t);
    m.shear = mix(a.shear, b.shear, t);
    m.angle = mix(a.angle, targetAngle, t);
    m.tx = mix(a.tx, b.tx, t);
    m.ty = mix(a.ty, b.ty, t);
    return m.compose();
}

struct Interpolator {
    double t;

    AnimationValue operator()(double a, double b) const { return mix(a, b, t); }
    AnimationValue operator()(const base::Point& a, const base::Point& b) const
    {
        return base::Point{mix(a.x, b.x, t), mix(a.y, b.y, t)};
    }
    AnimationValue operator()(const base::Rect& a, const base::Rect& b) const
    {
        return base::Rect(mix(a.origin.x, b.origin.x, t), mix(a.origin.y, b.origin.y, t),
                          mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t));
    }
    AnimationValue operator()(const base::AffineTransform& a, const base::AffineTransform& b) const
    {
        return mixTransforms(a, b, t);
    }
    AnimationValue operator()(const base::Color& a, const base::Color& b) const
    {
        return base::Color{mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t),
                           mix(a.alpha, b.alpha, t)};
    }
    template <class A, class B>
    AnimationValue operator()(const A&, const B& b) const
    {
        return b;
    }
};

}  // namespace

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double progress)
{
    return std::visit(Interpolator{progress}, from, to);
}

}  // namespace ui
