#include "ui/TwoTouchGestureRecognizer.h"

namespace ui {

namespace {

constexpr double kVelocityWindow = 0.1;

}  // namespace

void TwoTouchGestureRecognizer::setValue(double value)
{
    value_ = value;
    samples_.clear();
}

void TwoTouchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event)
{
    if (!started_) {
        started_ = true;
        value_ = identity();
    }
    samples_.push_back({event.timestamp(), value_});
}

void TwoTouchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    if (numberOfTouches() < 2)
        return;
    const auto& pair = touches();
    const double before = measure(pair[0]->previousLocationInView(nullptr), pair[1]->previousLocationInView(nullptr));
    const double after = measure(pair[0]->locationInView(nullptr), pair[1]->locationInView(nullptr));
    value_ = combine(value_, before, after);

    const double now = event.timestamp();
    samples_.push_back({now, value_});
    while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow)
        samples_.pop_front();
    if (now > samples_.front().time)
        velocity_ = (value_ - samples_.front().value) / (now - samples_.front().time);

    if (state() != State::Possible)
        setState(State::Changed);
    else if (beyondThreshold(value_, after))
        setState(State::Began);
}

void TwoTouchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    if (numberOfTouches() - int(touches.size()) >= 2)
        return;
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void TwoTouchGestureRecognizer::reset()
{
    started_ = false;
    value_ = identity();
    velocity_ = 0;
    samples_.clear();
}

}  // namespace ui
