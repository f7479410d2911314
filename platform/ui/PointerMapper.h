#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "ui/TouchDispatcher.h"

namespace ui {

// Makes touches of a mouse (in window points): a press is one touch; a
// two-finger press (Alt, or the right button) two touches mirrored about the
// press point, begun once the pointer has left it (for pinch and rotation),
// on the pointer's line through the press and a hand's width apart;
// each step of a wheel turned with Ctrl held
// pinches about the pointer by 10 %, ending a moment after the last step. Both
// fingers of a pair belong to the view under the press point or the pointer,
// so its recognisers see two fingers, never a lone one that looks like a tap.
class PointerMapper {
public:
    using Sender = std::function<void(const std::vector<TouchDispatcher::Update>&)>;

    explicit PointerMapper(Sender send);
    ~PointerMapper();

    void press(const base::Point& point, bool twoFingers);
    void move(const base::Point& point);
    void release(const base::Point& point);
    // Positive steps spread the fingers (zoom in).
    void wheel(const base::Point& point, double steps);

    static constexpr double kWheelPinchEndDelay = 0.25;

private:
    base::Point pairFinger(const base::Point& pointer);
    void sendPair(TouchPhase phase, const base::Point& point);
    void endWheel();

    Sender send_;
    enum class Mode { None, One, Two };
    Mode mode_ = Mode::None;
    base::Point pressPoint_;
    bool pairBegan_ = false;
    // The unit step from the press towards the pointer's finger.
    base::Point pairDirection_;
    // The wheel's pinch: its centre and half the distance between the fingers.
    std::optional<base::Point> wheelCenter_;
    double wheelSpan_ = 0;
    std::optional<int> wheelTimer_;
};

}  // namespace ui
