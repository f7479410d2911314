#include "ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(Action action)
{
    auto recognizer = std::shared_ptr<SwipeGestureRecognizer>(new SwipeGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event)
{
    if (numberOfTouches() > touchesRequired_)
        return setState(State::Failed);
    start_ = locationInView(nullptr);
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    if (!start_ || numberOfTouches() != touchesRequired_)
        return;
    if (event.timestamp() - startTime_ > kMaximumDuration)
        return setState(State::Failed);
    const base::Point now = locationInView(nullptr);
    const double dx = now.x - start_->x, dy = now.y - start_->y;
    if (std::hypot(dx, dy) < kMinimumDistance)
        return;
    unsigned stroke = 0;
    if (std::abs(dx) > std::abs(dy))
        stroke = dx > 0 ? SwipeRight : SwipeLeft;
    else
        stroke = dy > 0 ? SwipeDown : SwipeUp;
    setState(stroke & direction_ ? kGestureRecognized : State::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    setState(State::Failed);
}

}  // namespace ui
