#pragma once

#include <optional>

namespace ui {

// How a scroll view's offset moves along one axis once the finger has let go,
// or for an animated scroll: in seconds since the motion began.
//  - decay: slows down as the phone's scroll views do, the velocity falling by
//    the rate each millisecond, and comes to rest at the target;
//  - spring: from beyond an edge (or from the edge with a velocity out of it)
//    out and back to rest at the edge, critically damped; however fast it
//    starts, it goes only a bounded way further out;
//  - ease: from one offset to another in a set time, easing in and out.
class ScrollMotion {
public:
    // The phone's deceleration rates per millisecond.
    static constexpr double kNormalRate = 0.998;
    static constexpr double kFastRate = 0.99;

    // Where a decay from the offset with the velocity (points per second) comes to rest.
    static double restingOffset(double from, double velocity, double rate);

    static ScrollMotion decay(double from, double target, double rate);
    // A decay whose target lies beyond [low, high] crosses the edge and springs back to it.
    static ScrollMotion decayBouncing(double from, double target, double rate, double low, double high);
    static ScrollMotion spring(double from, double velocity, double edge);
    static ScrollMotion ease(double from, double to, double duration);
    static ScrollMotion still(double at);

    double position(double time) const;
    bool isFinished(double time) const { return time >= end_; }
    // Where it comes to rest.
    double finalPosition() const;

private:
    enum class Kind { Decay, Spring, Ease };
    struct Phase {
        Kind kind = Kind::Decay;
        double start = 0;  // seconds into the motion
        double from = 0;
        double to = 0;  // target, edge or end
        double velocity = 0;  // a spring's start velocity
        double rate = kNormalRate;  // a decay's rate, an ease's duration
        double end = 0;
    };
    static double phasePosition(const Phase& phase, double time);
    static double springEnd(double offset, double velocity);

    Phase first_;
    std::optional<Phase> second_;
    double end_ = 0;
};

}  // namespace ui
