#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift-off.
class Touch {
public:
    TouchPhase phase() const { return phase_; }
    // Taps in quick succession at one place count up: 2 for the second of a double tap.
    int tapCount() const { return tapCount_; }
    // Animation clock seconds of the latest change.
    double timestamp() const { return timestamp_; }
    // The view the touch began on (the hit view), for its whole life.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // In the view's coordinates; none: the window's.
    base::Point locationInView(const View* view) const;
    base::Point previousLocationInView(const View* view) const;
    // The recognisers that receive this touch.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class TouchDispatcher;
    Touch() = default;

    int id_ = 0;
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    double timestamp_ = 0;
    base::Point location_;  // window coordinates
    base::Point previousLocation_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// The touches of one moment of input.
class Event {
public:
    Event(double timestamp, TouchSet allTouches) : timestamp_(timestamp), allTouches_(std::move(allTouches)) {}

    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return allTouches_; }
    TouchSet touchesForView(const View* view) const;
    // Those that began on the view or one of its subviews.
    TouchSet touchesWithinView(const View* view) const;

private:
    double timestamp_;
    TouchSet allTouches_;
};

}  // namespace ui
