#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

// Fingers held still for a while: it begins after the minimum duration, changes
// as they move and ends when they lift; moving too far before that fails it.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {});

    double minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds < 0 ? 0 : seconds; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

protected:
    LongPressGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override { start_.reset(); }

private:
    double minimumDuration_ = 0.5;
    int touchesRequired_ = 1;
    double allowableMovement_ = 10;
    std::optional<base::Point> start_;
};

}  // namespace ui
