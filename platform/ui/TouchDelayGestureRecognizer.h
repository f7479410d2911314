#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

// Holds the touches back from a scroll view's content for a moment, as the
// phone's scroll views do, so that a finger that moves at once scrolls instead
// of pressing what it started on. It never recognises: it fails once the
// delay has passed or the fingers lift, and the content then gets the touches.
class TouchDelayGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TouchDelayGestureRecognizer> create();

    static constexpr double kDelay = 0.15;

protected:
    TouchDelayGestureRecognizer();
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
};

}  // namespace ui
