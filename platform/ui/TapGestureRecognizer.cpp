#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double distance(const base::Point& a, const base::Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action)
{
    auto recognizer = std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&)
{
    cancelTimer();
    for (const auto& touch : touches) {
        const base::Point location = touch->locationInView(nullptr);
        if (tapsSoFar_ == 0 && starts_.empty())
            firstTapLocation_ = location;
        else if (distance(location, firstTapLocation_) > kMaximumTapDistance)
            return setState(State::Failed);
        starts_[touch.get()] = location;
    }
    fingersThisTap_ = std::max(fingersThisTap_, numberOfTouches());
    if (fingersThisTap_ > touchesRequired_)
        setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&)
{
    for (const auto& touch : touches) {
        const auto start = starts_.find(touch.get());
        if (start != starts_.end() && distance(touch->locationInView(nullptr), start->second) > kAllowableMovement)
            return setState(State::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    if (numberOfTouches() > int(touches.size()))
        return;
    // Every finger of this tap has lifted.
    if (fingersThisTap_ != touchesRequired_)
        return setState(State::Failed);
    ++tapsSoFar_;
    fingersThisTap_ = 0;
    starts_.clear();
    if (tapsSoFar_ >= tapsRequired_)
        return setState(kGestureRecognized);
    startTimer(kMaximumTapInterval, [this] { setState(State::Failed); });
}

void TapGestureRecognizer::reset()
{
    tapsSoFar_ = 0;
    fingersThisTap_ = 0;
    starts_.clear();
}

}  // namespace ui
