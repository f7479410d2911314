#pragma once

#include <memory>

#include "ui/TwoTouchGestureRecognizer.h"

namespace ui {

// Two fingers turning: rotation is the angle (radians, clockwise on screen
// positive) the line through them has turned since they came down.
class RotationGestureRecognizer : public TwoTouchGestureRecognizer {
public:
    static std::shared_ptr<RotationGestureRecognizer> create(Action action = {});

    double rotation() const { return value(); }
    void setRotation(double rotation) { setValue(rotation); }

    static constexpr double kThreshold = 0.1;  // radians

protected:
    RotationGestureRecognizer() = default;
    double identity() const override { return 0; }
    double measure(const base::Point& a, const base::Point& b) const override;
    double combine(double value, double before, double after) const override;
    bool beyondThreshold(double value, double measure) const override;
};

}  // namespace ui
