#pragma once

#include <deque>

#include "ui/GestureRecognizer.h"

namespace ui {

// The common part of pinch and rotation: a value that the first two fingers
// change step by step (so a finger swapped in never makes it jump), beginning
// once the change passes a threshold and ending when fewer than two remain.
class TwoTouchGestureRecognizer : public GestureRecognizer {
public:
    // Change of the value per second.
    double velocity() const { return velocity_; }

protected:
    TwoTouchGestureRecognizer() = default;

    // The value before any change.
    virtual double identity() const = 0;
    // A measure of the two points (distance, angle).
    virtual double measure(const base::Point& a, const base::Point& b) const = 0;
    // The value after the measure moved from `before` to `after`.
    virtual double combine(double value, double before, double after) const = 0;
    virtual bool beyondThreshold(double value, double measure) const = 0;

    double value() const { return value_; }
    void setValue(double value);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double value_ = 0;
    double velocity_ = 0;
    bool started_ = false;
    struct Sample {
        double time;
        double value;
    };
    std::deque<Sample> samples_;
};

}  // namespace ui
