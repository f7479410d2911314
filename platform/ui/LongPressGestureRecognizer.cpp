#include "ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action)
{
    auto recognizer = std::shared_ptr<LongPressGestureRecognizer>(new LongPressGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&)
{
    if (state() != State::Possible)
        return;
    if (numberOfTouches() > touchesRequired_)
        return setState(State::Failed);
    if (numberOfTouches() < touchesRequired_)
        return;
    start_ = locationInView(nullptr);
    startTimer(minimumDuration_, [this] { setState(State::Began); });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    if (state() != State::Possible) {
        setState(State::Changed);
        return;
    }
    if (!start_)
        return;
    const base::Point now = locationInView(nullptr);
    if (std::hypot(now.x - start_->x, now.y - start_->y) > allowableMovement_)
        setState(State::Failed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

}  // namespace ui
