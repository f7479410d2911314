#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

// A quick straight stroke in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create(Action action = {});

    unsigned direction() const { return direction_; }
    void setDirection(unsigned directions) { direction_ = directions; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

protected:
    SwipeGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override { start_.reset(); }

private:
    unsigned direction_ = SwipeRight;
    int touchesRequired_ = 1;
    std::optional<base::Point> start_;
    double startTime_ = 0;
};

}  // namespace ui
