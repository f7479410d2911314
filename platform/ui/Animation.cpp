#include "ui/Animation.h"

#include "dispatch/Dispatch.h"

namespace ui {

CompletionGroup::CompletionGroup(std::function<void(bool)> callback) : callback_(std::move(callback)) {}

void CompletionGroup::join()
{
    ++pending_;
}

void CompletionGroup::leave(bool finished)
{
    if (pending_ > 0)
        --pending_;
    allFinished_ = allFinished_ && finished;
    callBackIfDone();
}

void CompletionGroup::seal()
{
    sealed_ = true;
    callBackIfDone();
}

void CompletionGroup::callBackIfDone()
{
    if (!sealed_ || pending_ > 0 || calledBack_)
        return;
    calledBack_ = true;
    if (!callback_)
        return;
    // Completions run on a later turn of the main queue, never inside the change
    // or the frame that ended the animation.
    dispatch::async(dispatch::mainQueue(), [callback = std::move(callback_), finished = allFinished_] {
        callback(finished);
    });
}

double Animation::progressAt(double time) const
{
    if (time < beginTime)
        return 0;
    if (duration <= 0 || time >= endTime())
        return 1;
    return timing.progress((time - beginTime) / duration, duration);
}

AnimationValue Animation::valueAt(double time, const AnimationValue& model) const
{
    return interpolate(from, to.value_or(model), progressAt(time));
}

}  // namespace ui
