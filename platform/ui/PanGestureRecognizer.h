#pragma once

#include <climits>
#include <deque>
#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

// Recognises fingers dragging: it begins once they have moved a few points
// together, with a number of fingers between the minimum and the maximum, and
// ends when fewer than the minimum remain.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});

    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches < 1 ? 1 : touches; }

    // The movement since the fingers came down, in the view's coordinates (none: the window's).
    base::Point translationInView(const View* view) const;
    void setTranslation(const base::Point& translation, const View* view);
    // Points per second in the view's coordinates.
    base::Point velocityInView(const View* view) const;

    static constexpr double kHysteresis = 10;

protected:
    PanGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    bool touchCountFits(int count) const { return count >= minimumTouches_ && count <= maximumTouches_; }

    int minimumTouches_ = 1;
    int maximumTouches_ = INT_MAX;
    base::Point translation_;  // window points
    struct Sample {
        double time;
        base::Point translation;
    };
    std::deque<Sample> samples_;
    base::Point velocity_;
};

// A window-space vector seen in a view's coordinates, and back.
base::Point vectorInView(const base::Point& windowVector, const View* view);
base::Point vectorFromView(const base::Point& viewVector, const View* view);

}  // namespace ui
