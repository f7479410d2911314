#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Layer;

// The one clock of animations and of the timers of touch handling (long press,
// multiple taps). It runs on real time in the window; tests switch it to virtual
// time that moves only when they advance it, and see every frame and completion
// in order. Main thread only.
class AnimationClock {
public:
    static AnimationClock& shared();

    // Seconds.
    double now() const;
    // From now on time stands still until advanced.
    void useVirtualTime();
    // Virtual time: moves to the time, running the timers and ending the
    // animations due on the way, each at its own time, in order.
    void advanceTo(double time);
    // Real time: runs what is due now. Both count as a frame.
    void tick();
    // Frames so far; a layer made in the current frame does not animate yet.
    unsigned long long frameNumber() const { return frameNumber_.load(); }
    void countFrame() { ++frameNumber_; }

    int schedule(double delay, std::function<void()> task);
    void cancel(int timer);
    std::optional<double> nextTimerTime() const;

    bool hasRunningAnimations() const;
    void animationAdded(const std::shared_ptr<Layer>& layer);

    // The window host learns here that it has work: a new timer or animation.
    void setWakeHandler(std::function<void()> handler) { wake_ = std::move(handler); }

private:
    AnimationClock() = default;
    void runDue(double until);
    std::optional<double> nextAnimationEnd() const;
    void endAnimationsAt(double time);
    void wake() const;

    // Read from any thread (a render off the main thread asks the time).
    std::atomic<bool> virtual_ = false;
    std::atomic<double> virtualTime_ = 0;
    std::atomic<double> runningAt_ = -1;  // the time of the timer or end being run, else below 0
    std::atomic<unsigned long long> frameNumber_ = 0;
    int nextTimerId_ = 1;
    struct Timer {
        int id;
        std::function<void()> task;
    };
    std::multimap<double, Timer> timers_;
    std::vector<std::weak_ptr<Layer>> animatedLayers_;
    std::function<void()> wake_;
};

}  // namespace ui
