#pragma once

#include <memory>

#include "ui/TwoTouchGestureRecognizer.h"

namespace ui {

// Two fingers moving apart or together: scale is their distance over the
// distance when they came down.
class PinchGestureRecognizer : public TwoTouchGestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});

    double scale() const { return value(); }
    void setScale(double scale) { setValue(scale); }

    static constexpr double kThreshold = 8;  // points of distance change

protected:
    PinchGestureRecognizer() = default;
    double identity() const override { return 1; }
    double measure(const base::Point& a, const base::Point& b) const override;
    double combine(double value, double before, double after) const override;
    bool beyondThreshold(double value, double measure) const override;
};

}  // namespace ui
