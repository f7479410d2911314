#include "ui/AnimationClock.h"

#include <algorithm>
#include <chrono>

#include "ui/Layer.h"
#include "ui/MainThread.h"

namespace ui {

namespace {

// Times this close count as the same: frames add up in floating point.
constexpr double kTimeTolerance = 1e-9;

double realSeconds()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

AnimationClock& AnimationClock::shared()
{
    static AnimationClock clock;
    return clock;
}

double AnimationClock::now() const
{
    if (const double running = runningAt_.load(); running >= 0)
        return running;
    return virtual_ ? virtualTime_.load() : realSeconds();
}

void AnimationClock::useVirtualTime()
{
    if (virtual_)
        return;
    virtualTime_ = realSeconds();
    virtual_ = true;
}

void AnimationClock::advanceTo(double time)
{
    detail::checkMainThread();
    if (!virtual_)
        return tick();
    runDue(time);
    virtualTime_ = std::max(virtualTime_.load(), time);
    ++frameNumber_;
}

void AnimationClock::tick()
{
    detail::checkMainThread();
    runDue(now());
    ++frameNumber_;
}

void AnimationClock::runDue(double until)
{
    for (;;) {
        const auto timerTime = nextTimerTime();
        const auto endTime = nextAnimationEnd();
        const bool timerFirst = timerTime && (!endTime || *timerTime <= *endTime);
        const std::optional<double> next = timerFirst ? timerTime : endTime;
        if (!next || *next > until + kTimeTolerance)
            break;
        runningAt_ = std::max(*next, virtual_ ? virtualTime_.load() : 0.0);
        if (virtual_)
            virtualTime_ = runningAt_.load();
        if (timerFirst) {
            auto it = timers_.begin();
            auto task = std::move(it->second.task);
            timers_.erase(it);
            task();
        } else {
            endAnimationsAt(*next);
        }
        runningAt_ = -1;
    }
}

std::optional<double> AnimationClock::nextAnimationEnd() const
{
    std::optional<double> earliest;
    for (const auto& weak : animatedLayers_) {
        if (auto layer = weak.lock()) {
            if (const auto end = layer->earliestAnimationEnd(); end && (!earliest || *end < *earliest))
                earliest = end;
        }
    }
    return earliest;
}

void AnimationClock::endAnimationsAt(double time)
{
    std::vector<Animation> ended;
    for (const auto& weak : animatedLayers_) {
        if (auto layer = weak.lock())
            layer->removeAnimationsEndedBy(time + kTimeTolerance, ended);
    }
    std::erase_if(animatedLayers_, [](const std::weak_ptr<Layer>& weak) {
        const auto layer = weak.lock();
        return !layer || !layer->hasAnimations();
    });
    std::sort(ended.begin(), ended.end(),
              [](const Animation& a, const Animation& b) { return a.serial < b.serial; });
    for (const Animation& animation : ended) {
        for (const auto& group : animation.groups)
            group->leave(true);
    }
}

int AnimationClock::schedule(double delay, std::function<void()> task)
{
    const int id = nextTimerId_++;
    timers_.emplace(now() + std::max(0.0, delay), Timer{id, std::move(task)});
    wake();
    return id;
}

void AnimationClock::cancel(int timer)
{
    std::erase_if(timers_, [timer](const auto& entry) { return entry.second.id == timer; });
}

std::optional<double> AnimationClock::nextTimerTime() const
{
    if (timers_.empty())
        return std::nullopt;
    return timers_.begin()->first;
}

bool AnimationClock::hasRunningAnimations() const
{
    return std::any_of(animatedLayers_.begin(), animatedLayers_.end(), [](const std::weak_ptr<Layer>& weak) {
        const auto layer = weak.lock();
        return layer && layer->hasAnimations();
    });
}

void AnimationClock::animationAdded(const std::shared_ptr<Layer>& layer)
{
    const bool known = std::any_of(animatedLayers_.begin(), animatedLayers_.end(),
                                   [&](const std::weak_ptr<Layer>& weak) { return weak.lock() == layer; });
    if (!known)
        animatedLayers_.push_back(layer);
    wake();
}

void AnimationClock::wake() const
{
    if (wake_)
        wake_();
}

}  // namespace ui
