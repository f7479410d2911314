#include "ui/Timing.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double cubic(double p1, double p2, double t)
{
    // Bézier from 0 to 1 with control values p1 and p2.
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double cubicSlope(double p1, double p2, double t)
{
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// The envelope of the spring falls to this part of the distance by the end, so
// the snap to the target at the end cannot be seen.
constexpr double kSpringSettleRatio = 1000;
// Below this the spring would oscillate faster than frames can show.
constexpr double kMinimumDamping = 0.05;

}  // namespace

Timing Timing::curve(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseIn:
        return bezier(0.42, 0, 1, 1);
    case AnimationCurve::EaseOut:
        return bezier(0, 0, 0.58, 1);
    case AnimationCurve::Linear:
        return bezier(0, 0, 1, 1);
    case AnimationCurve::EaseInOut:
        break;
    }
    return bezier(0.42, 0, 0.58, 1);
}

Timing Timing::defaultTiming()
{
    return bezier(0.25, 0.1, 0.25, 1);
}

Timing Timing::bezier(double x1, double y1, double x2, double y2)
{
    Timing t;
    t.x1_ = std::clamp(x1, 0.0, 1.0);
    t.y1_ = y1;
    t.x2_ = std::clamp(x2, 0.0, 1.0);
    t.y2_ = y2;
    return t;
}

Timing Timing::spring(double dampingRatio, double initialVelocity)
{
    Timing t;
    t.spring_ = true;
    t.damping_ = std::clamp(dampingRatio, kMinimumDamping, 1.0);
    t.velocity_ = initialVelocity;
    return t;
}

double Timing::progress(double fraction, double duration) const
{
    if (fraction <= 0)
        return 0;
    if (fraction >= 1)
        return 1;
    return spring_ ? springProgress(fraction, duration) : bezierProgress(fraction);
}

double Timing::bezierProgress(double x) const
{
    // Solve x(t) = x by Newton's method, falling back to bisection where the slope vanishes.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = cubic(x1_, x2_, t) - x;
        if (std::abs(error) < 1e-7)
            return cubic(y1_, y2_, t);
        const double slope = cubicSlope(x1_, x2_, t);
        if (std::abs(slope) < 1e-6)
            break;
        t -= error / slope;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 40; ++i) {
        const double value = cubic(x1_, x2_, t);
        if (std::abs(value - x) < 1e-7)
            break;
        (value < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return cubic(y1_, y2_, t);
}

double Timing::springProgress(double fraction, double duration) const
{
    if (duration <= 0)
        return 1;
    // Displacement y from the target, y(0) = -1, y'(0) = velocity; the natural
    // frequency is chosen so that the envelope has settled by the end.
    const double zeta = damping_;
    const double omega = std::log(kSpringSettleRatio) / (zeta * duration);
    const double t = fraction * duration;
    double y = 0;
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double b = (velocity_ - zeta * omega) / omegaD;
        y = std::exp(-zeta * omega * t) * (-std::cos(omegaD * t) + b * std::sin(omegaD * t));
    } else {
        y = std::exp(-omega * t) * (-1 + (velocity_ - omega) * t);
    }
    return 1 + y;
}

}  // namespace ui
