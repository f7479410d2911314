#include "ui/GestureRecognizer.h"

#include <algorithm>

#include "ui/AnimationClock.h"
#include "ui/TouchDispatcher.h"
#include "ui/View.h"

namespace ui {

GestureRecognizer::~GestureRecognizer()
{
    cancelTimer();
}

int GestureRecognizer::addTarget(Action action)
{
    const int id = nextTargetId_++;
    targets_.emplace_back(id, std::move(action));
    return id;
}

void GestureRecognizer::removeTarget(int id)
{
    std::erase_if(targets_, [id](const auto& target) { return target.first == id; });
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (enabled)
        return;
    if (isActive())
        setState(State::Cancelled);
    else if (state_ == State::Possible)
        setState(State::Failed);
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    if (other && other.get() != this)
        mustFail_.push_back(other);
}

base::Point GestureRecognizer::locationInView(const View* view) const
{
    if (touches_.empty())
        return sequenceTouches_.empty() ? base::Point{} : sequenceTouches_.back()->locationInView(view);
    base::Point sum;
    for (const auto& touch : touches_) {
        const base::Point p = touch->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    return {sum.x / double(touches_.size()), sum.y / double(touches_.size())};
}

base::Point GestureRecognizer::locationOfTouch(int index, const View* view) const
{
    if (index < 0 || index >= int(touches_.size()))
        return {};
    return touches_[std::size_t(index)]->locationInView(view);
}

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&)
{
    if (isActive())
        setState(State::Cancelled);
    else if (state_ == State::Possible)
        setState(State::Failed);
}

void GestureRecognizer::setState(State state)
{
    if (state_ == State::Possible) {
        if (state == State::Began || state == State::Ended) {
            requested_ = state;
        } else if (state == State::Failed || state == State::Cancelled) {
            requested_.reset();
            state_ = State::Failed;
            cancelTimer();
        }
    } else if (isActive()) {
        if (state == State::Changed || state == State::Ended || state == State::Cancelled || state == State::Failed) {
            state_ = state == State::Failed ? State::Cancelled : state;
            actionsDue_ = true;
        }
    }
    if (dispatcher_)
        return dispatcher_->recognizerChanged();
    // Outside any touch handling there is nothing to arbitrate against.
    if (requested_) {
        state_ = *requested_;
        requested_.reset();
        actionsDue_ = true;
    }
    if (actionsDue_) {
        actionsDue_ = false;
        callTargets();
    }
    if (isFinished() && touches_.empty())
        resetToPossible();
}

void GestureRecognizer::startTimer(double delay, std::function<void()> task)
{
    cancelTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = AnimationClock::shared().schedule(delay, [weak, task = std::move(task)] {
        if (auto self = weak.lock()) {
            self->timer_.reset();
            task();
        }
    });
}

void GestureRecognizer::cancelTimer()
{
    if (timer_)
        AnimationClock::shared().cancel(*timer_);
    timer_.reset();
}

void GestureRecognizer::attachToView(std::weak_ptr<View> view)
{
    view_ = std::move(view);
    if (view_.expired() && (isActive() || state_ == State::Possible) && !sequenceTouches_.empty())
        setState(isActive() ? State::Cancelled : State::Failed);
}

void GestureRecognizer::callTargets()
{
    // A target may remove targets or the recogniser itself.
    const auto self = shared_from_this();
    const auto targets = targets_;
    for (const auto& [id, action] : targets)
        action(*this);
}

bool GestureRecognizer::sharesTouchesWith(const GestureRecognizer& other) const
{
    return std::any_of(sequenceTouches_.begin(), sequenceTouches_.end(), [&](const auto& touch) {
        return std::find(other.sequenceTouches_.begin(), other.sequenceTouches_.end(), touch) !=
               other.sequenceTouches_.end();
    });
}

void GestureRecognizer::resetToPossible()
{
    cancelTimer();
    state_ = State::Possible;
    requested_.reset();
    actionsDue_ = false;
    touches_.clear();
    sequenceTouches_.clear();
    reset();
}

}  // namespace ui
