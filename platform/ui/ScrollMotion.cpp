#include "ui/ScrollMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

// At rest once this close to where it goes.
constexpr double kRestDistance = 0.5;
constexpr double kRestVelocity = 5;
// The spring's natural frequency (radians per second): an overshoot of about a
// twelfth of a second of the velocity, settling in half a second.
constexpr double kSpringFrequency = 12;
constexpr double kLongestSpring = 3;
// However fast the content meets an edge, it goes at most this far past it: a
// critically damped spring starting at v goes v / (w e) out.
constexpr double kLongestOvershoot = 120;
constexpr double kFastestIntoSpring = kLongestOvershoot * kSpringFrequency * std::numbers::e;

double resisted(double velocity)
{
    return std::clamp(velocity, -kFastestIntoSpring, kFastestIntoSpring);
}

// Seconds for a decay at `rate` to cover all but `remaining` of `distance`.
double decayTime(double distance, double remaining, double rate)
{
    if (std::abs(distance) <= remaining)
        return 0;
    return std::log(remaining / std::abs(distance)) / (1000 * std::log(rate));
}

}  // namespace

double ScrollMotion::restingOffset(double from, double velocity, double rate)
{
    return from + velocity / (1000 * std::log(1 / rate));
}

ScrollMotion ScrollMotion::decay(double from, double target, double rate)
{
    ScrollMotion motion;
    motion.first_ = {Kind::Decay, 0, from, target, 0, rate, decayTime(target - from, kRestDistance, rate)};
    motion.end_ = motion.first_.end;
    return motion;
}

ScrollMotion ScrollMotion::decayBouncing(double from, double target, double rate, double low, double high)
{
    if (from < low || from > high) {
        // Already past an edge: straight back to it.
        const double velocity = (target - from) * 1000 * std::log(1 / rate);
        return spring(from, velocity, std::clamp(from, low, high));
    }
    ScrollMotion motion = decay(from, target, rate);
    if (target >= low && target <= high)
        return motion;
    const double edge = target < low ? low : high;
    // The decay reaches the edge at tc, moving at the velocity it has left there.
    const double tc = decayTime(target - from, std::abs(target - edge), rate);
    const double velocity = (target - edge) * 1000 * std::log(1 / rate);
    motion.first_.end = tc;
    motion.second_ = Phase{Kind::Spring, tc, edge, edge, resisted(velocity), 0, tc + springEnd(0, resisted(velocity))};
    motion.end_ = motion.second_->end;
    return motion;
}

double ScrollMotion::springEnd(double offset, double velocity)
{
    const double w = kSpringFrequency;
    for (double t = 0; t < kLongestSpring; t += 1.0 / 240) {
        const double e = std::exp(-w * t);
        const double x = (offset + (velocity + w * offset) * t) * e;
        const double v = (velocity - w * (velocity + w * offset) * t) * e;
        if (std::abs(x) < kRestDistance && std::abs(v) < kRestVelocity)
            return t;
    }
    return kLongestSpring;
}

ScrollMotion ScrollMotion::spring(double from, double velocity, double edge)
{
    ScrollMotion motion;
    velocity = resisted(velocity);
    motion.first_ = {Kind::Spring, 0, from, edge, velocity, 0, springEnd(from - edge, velocity)};
    motion.end_ = motion.first_.end;
    return motion;
}

ScrollMotion ScrollMotion::ease(double from, double to, double duration)
{
    ScrollMotion motion;
    motion.first_ = {Kind::Ease, 0, from, to, 0, duration, std::max(0.0, duration)};
    motion.end_ = motion.first_.end;
    return motion;
}

ScrollMotion ScrollMotion::still(double at)
{
    return ease(at, at, 0);
}

double ScrollMotion::phasePosition(const Phase& phase, double time)
{
    const double t = std::clamp(time - phase.start, 0.0, phase.end - phase.start);
    if (time >= phase.end && phase.kind != Kind::Spring)
        return phase.to;
    switch (phase.kind) {
    case Kind::Decay:
        return phase.to - (phase.to - phase.from) * std::pow(phase.rate, 1000 * t);
    case Kind::Spring: {
        if (time >= phase.end)
            return phase.to;
        const double x0 = phase.from - phase.to;
        return phase.to + (x0 + (phase.velocity + kSpringFrequency * x0) * t) * std::exp(-kSpringFrequency * t);
    }
    case Kind::Ease: {
        const double s = phase.rate > 0 ? t / phase.rate : 1;
        return phase.from + (phase.to - phase.from) * (0.5 - 0.5 * std::cos(std::numbers::pi * s));
    }
    }
    return phase.to;
}

double ScrollMotion::position(double time) const
{
    if (second_ && time >= second_->start)
        return phasePosition(*second_, time);
    return phasePosition(first_, time);
}

double ScrollMotion::finalPosition() const
{
    return second_ ? second_->to : first_.to;
}

}  // namespace ui
