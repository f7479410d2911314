#include "ui/PanGestureRecognizer.h"

#include <cmath>

#include "ui/View.h"

namespace ui {

namespace {

// Velocity comes from the movement of the last moment.
constexpr double kVelocityWindow = 0.1;

}  // namespace

base::Point vectorInView(const base::Point& v, const View* view)
{
    if (!view)
        return v;
    const base::Point origin = view->convertPointFromWindow({0, 0});
    const base::Point tip = view->convertPointFromWindow(v);
    return {tip.x - origin.x, tip.y - origin.y};
}

base::Point vectorFromView(const base::Point& v, const View* view)
{
    if (!view)
        return v;
    const base::Point origin = view->convertPoint({0, 0}, nullptr);
    const base::Point tip = view->convertPoint(v, nullptr);
    return {tip.x - origin.x, tip.y - origin.y};
}

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action)
{
    auto recognizer = std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer());
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

base::Point PanGestureRecognizer::translationInView(const View* view) const
{
    return vectorInView(translation_, view);
}

void PanGestureRecognizer::setTranslation(const base::Point& translation, const View* view)
{
    translation_ = vectorFromView(translation, view);
    samples_.clear();
}

base::Point PanGestureRecognizer::velocityInView(const View* view) const
{
    return vectorInView(velocity_, view);
}

void PanGestureRecognizer::touchesBegan(const TouchSet& /*touches*/, const Event& event)
{
    if (samples_.empty())
        samples_.push_back({event.timestamp(), translation_});
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event)
{
    // The centroid's movement with the same fingers, so a finger added or
    // lifted never makes the translation jump.
    base::Point sum;
    for (const auto& touch : touches) {
        const base::Point now = touch->locationInView(nullptr), before = touch->previousLocationInView(nullptr);
        sum.x += now.x - before.x;
        sum.y += now.y - before.y;
    }
    const double count = std::max(1, numberOfTouches());
    translation_.x += sum.x / count;
    translation_.y += sum.y / count;

    const double now = event.timestamp();
    samples_.push_back({now, translation_});
    while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow)
        samples_.pop_front();
    const Sample& first = samples_.front();
    if (now > first.time)
        velocity_ = {(translation_.x - first.translation.x) / (now - first.time),
                     (translation_.y - first.translation.y) / (now - first.time)};

    if (state() == State::Possible) {
        if (touchCountFits(numberOfTouches()) && std::hypot(translation_.x, translation_.y) >= kHysteresis)
            setState(State::Began);
    } else {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    const int remaining = numberOfTouches() - int(touches.size());
    if (state() == State::Possible) {
        if (remaining == 0)
            setState(State::Failed);
    } else if (remaining < minimumTouches_) {
        setState(State::Ended);
    }
}

void PanGestureRecognizer::reset()
{
    translation_ = {};
    velocity_ = {};
    samples_.clear();
}

}  // namespace ui
