#include "ui/PointerMapper.h"

#include <algorithm>
#include <cmath>

#include "ui/AnimationClock.h"

namespace ui {

namespace {

constexpr int kMouseTouch = 1;
constexpr int kMirroredTouch = 2;
constexpr int kWheelTouchA = 3;
constexpr int kWheelTouchB = 4;
// The pointer must leave the press point this far before the two touches exist.
constexpr double kPairStartDistance = 5;
// The fingers sit this much farther from the press than the pointer, so that they begin about
// 100 points apart, as a hand's do, and a step of the pointer changes the pinch by a step's worth.
constexpr double kFingerReach = 45;
// Pinched in, the fingers come this close to the press and no closer.
constexpr double kClosestFinger = 1;
constexpr double kWheelStartSpan = 50;
constexpr double kWheelMinimumSpan = 5;
constexpr double kWheelStepFactor = 1.1;

base::Point mirrored(const base::Point& point, const base::Point& about)
{
    return {2 * about.x - point.x, 2 * about.y - point.y};
}

}  // namespace

PointerMapper::PointerMapper(Sender send) : send_(std::move(send)) {}

PointerMapper::~PointerMapper()
{
    if (wheelTimer_)
        AnimationClock::shared().cancel(*wheelTimer_);
}

void PointerMapper::press(const base::Point& point, bool twoFingers)
{
    if (mode_ != Mode::None)
        return;
    pressPoint_ = point;
    if (twoFingers) {
        mode_ = Mode::Two;
        pairBegan_ = false;
        pairDirection_ = {};
        return;
    }
    mode_ = Mode::One;
    send_({{kMouseTouch, TouchPhase::Began, point}});
}

void PointerMapper::move(const base::Point& point)
{
    if (mode_ == Mode::One) {
        send_({{kMouseTouch, TouchPhase::Moved, point}});
    } else if (mode_ == Mode::Two) {
        if (pairBegan_)
            sendPair(TouchPhase::Moved, point);
        else if (std::hypot(point.x - pressPoint_.x, point.y - pressPoint_.y) >= kPairStartDistance) {
            pairBegan_ = true;
            sendPair(TouchPhase::Began, point);
        }
    }
}

void PointerMapper::release(const base::Point& point)
{
    if (mode_ == Mode::One)
        send_({{kMouseTouch, TouchPhase::Ended, point}});
    else if (mode_ == Mode::Two && pairBegan_)
        sendPair(TouchPhase::Ended, point);
    mode_ = Mode::None;
}

// The pointer's finger is on the line through the press and the pointer, kFingerReach farther
// out than the pointer. A pointer that crosses the press leaves the finger on its side, coming
// closer to the press, so that the pair pinches in until the fingers meet.
base::Point PointerMapper::pairFinger(const base::Point& pointer)
{
    const base::Point offset{pointer.x - pressPoint_.x, pointer.y - pressPoint_.y};
    double distance = std::hypot(offset.x, offset.y);
    if (distance > 0) {
        base::Point toward{offset.x / distance, offset.y / distance};
        if (toward.x * pairDirection_.x + toward.y * pairDirection_.y < 0) {
            toward = {-toward.x, -toward.y};
            distance = -distance;
        }
        pairDirection_ = toward;
    }
    const double reach = std::max(kClosestFinger, distance + kFingerReach);
    return {pressPoint_.x + pairDirection_.x * reach, pressPoint_.y + pairDirection_.y * reach};
}

void PointerMapper::sendPair(TouchPhase phase, const base::Point& point)
{
    const base::Point finger = pairFinger(point);
    send_({{kMouseTouch, phase, finger, pressPoint_}, {kMirroredTouch, phase, mirrored(finger, pressPoint_), pressPoint_}});
}

void PointerMapper::wheel(const base::Point& point, double steps)
{
    if (steps == 0)
        return;
    auto& clock = AnimationClock::shared();
    if (!wheelCenter_) {
        wheelCenter_ = point;
        wheelSpan_ = kWheelStartSpan;
        const base::Point c = *wheelCenter_;
        send_({{kWheelTouchA, TouchPhase::Began, {c.x - wheelSpan_, c.y}, c},
               {kWheelTouchB, TouchPhase::Began, {c.x + wheelSpan_, c.y}, c}});
    }
    wheelSpan_ = std::max(kWheelMinimumSpan, wheelSpan_ * std::pow(kWheelStepFactor, steps));
    const base::Point c = *wheelCenter_;
    send_({{kWheelTouchA, TouchPhase::Moved, {c.x - wheelSpan_, c.y}},
           {kWheelTouchB, TouchPhase::Moved, {c.x + wheelSpan_, c.y}}});
    if (wheelTimer_)
        clock.cancel(*wheelTimer_);
    wheelTimer_ = clock.schedule(kWheelPinchEndDelay, [this] {
        wheelTimer_.reset();
        endWheel();
    });
}

void PointerMapper::endWheel()
{
    if (!wheelCenter_)
        return;
    const base::Point c = *wheelCenter_;
    wheelCenter_.reset();
    send_({{kWheelTouchA, TouchPhase::Ended, {c.x - wheelSpan_, c.y}},
           {kWheelTouchB, TouchPhase::Ended, {c.x + wheelSpan_, c.y}}});
}

}  // namespace ui
