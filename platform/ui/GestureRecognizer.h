#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class GestureRecognizer;
class TouchDispatcher;
class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
// Discrete gestures (tap, swipe) end in Recognized, which is Ended.
inline constexpr GestureRecognizerState kGestureRecognized = GestureRecognizerState::Ended;

// What the owner of a recogniser may decide about it; every answer has the phone's default.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/,
                                                                GestureRecognizer& /*other*/)
    {
        return false;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& /*recognizer*/, const Touch& /*touch*/) { return true; }
};

// Turns touch sequences on its view (and the view's descendants) into a gesture,
// as the phone's recognisers: a state machine whose changes call the targets,
// arbitrated against the other recognisers that see the same touches.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using State = GestureRecognizerState;
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Target-actions, called on every change of state but to failed; answers an id for removal.
    int addTarget(Action action);
    void removeTarget(int id);

    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Disabling cancels a gesture under way.
    void setEnabled(bool enabled);
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // When recognised, the view's touches are cancelled (touchesCancelled instead of touchesEnded).
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // The view gets touchesBegan only once this recogniser has failed.
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    // The view gets touchesEnded only once this recogniser has failed.
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }

    // This recogniser begins only once the other has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of its touches in the view's coordinates (none: the window's).
    base::Point locationInView(const View* view) const;
    int numberOfTouches() const { return int(touches_.size()); }
    base::Point locationOfTouch(int index, const View* view) const;

protected:
    GestureRecognizer() = default;

    virtual void touchesBegan(const TouchSet& /*touches*/, const Event& /*event*/) {}
    virtual void touchesMoved(const TouchSet& /*touches*/, const Event& /*event*/) {}
    virtual void touchesEnded(const TouchSet& /*touches*/, const Event& /*event*/) {}
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to possible after a gesture: subclasses forget their tracking here.
    virtual void reset() {}

    // Asks for a change of state; leaving possible is arbitrated first.
    void setState(State state);
    // The touches it tracks now (down, or lifting in the current event).
    const TouchSet& touches() const { return touches_; }
    // A timer on the animation clock that ends with the recogniser's reset.
    void startTimer(double delay, std::function<void()> task);
    void cancelTimer();

private:
    friend class TouchDispatcher;
    friend class View;

    void attachToView(std::weak_ptr<View> view);
    void callTargets();
    bool isActive() const { return state_ == State::Began || state_ == State::Changed; }
    bool isFinished() const { return state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed; }
    bool sharesTouchesWith(const GestureRecognizer& other) const;
    void resetToPossible();

    State state_ = State::Possible;
    // A wish to leave possible (began or recognised) waiting for arbitration.
    std::optional<State> requested_;
    bool actionsDue_ = false;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
    std::vector<std::pair<int, Action>> targets_;
    int nextTargetId_ = 1;
    TouchSet touches_;
    // Every touch it was given since its last reset.
    TouchSet sequenceTouches_;
    TouchDispatcher* dispatcher_ = nullptr;
    std::optional<int> timer_;
};

}  // namespace ui
