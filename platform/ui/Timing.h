#pragma once

namespace ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// How an animation's progress follows its time: a cubic Bézier curve through
// (0, 0) and (1, 1), or a damped spring that settles on the target by the end.
class Timing {
public:
    static Timing curve(AnimationCurve curve);
    // Implicit layer animations.
    static Timing defaultTiming();
    static Timing bezier(double x1, double y1, double x2, double y2);
    // A damping ratio of 1 settles without oscillating, smaller ratios swing past
    // the target; the initial velocity is in whole distances per second.
    static Timing spring(double dampingRatio, double initialVelocity);

    // The progress at a fraction 0...1 of the duration: 0 at the start, exactly 1
    // at the end; a spring may pass 1 on the way.
    double progress(double fraction, double duration) const;

    bool isSpring() const { return spring_; }
    bool operator==(const Timing&) const = default;

private:
    double bezierProgress(double fraction) const;
    double springProgress(double fraction, double duration) const;

    bool spring_ = false;
    double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
    double damping_ = 1, velocity_ = 0;
};

}  // namespace ui
