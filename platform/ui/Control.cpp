#include "ui/Control.h"

#include <algorithm>

namespace ui {

Control::Control(const base::Rect& frame, std::shared_ptr<Layer> layer) : View(frame, std::move(layer)) {}

int Control::addTarget(ControlEvents events, Action action)
{
    const int id = nextTargetId_++;
    targets_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeTarget(int id)
{
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

void Control::sendActionsForControlEvents(ControlEvents events)
{
    // An action may remove targets or the control itself.
    const auto self = sharedView();
    const auto targets = targets_;
    for (const Target& target : targets) {
        if ((target.events & events) && target.action)
            target.action(*this);
    }
}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    contentAlignment_ = alignment;
    setNeedsLayout();
}

unsigned Control::state() const
{
    return (highlighted_ ? ControlStateHighlighted : 0u) | (enabled_ ? 0u : ControlStateDisabled) |
           (selected_ ? ControlStateSelected : 0u);
}

std::shared_ptr<View> Control::hitTest(const base::Point& point)
{
    return enabled_ ? View::hitTest(point) : nullptr;
}

bool Control::isInsideTrackingArea(const Touch& touch) const
{
    return bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(touch.locationInView(this));
}

void Control::touchesBegan(const TouchSet& touches, const Event& event)
{
    // A second finger makes a pinch of the touch, never a tap.
    if (event.touchesWithinView(this).size() > 1)
        return touchesCancelled(touches, event);
    if (tracking_ || touches.empty())
        return;
    trackedTouch_ = touches.front();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown |
                                (touches.front()->tapCount() > 1 ? ControlEventTouchDownRepeat : 0u));
}

void Control::touchesMoved(const TouchSet& touches, const Event&)
{
    const auto touch = trackedTouch_.lock();
    if (!tracking_ || !touch || std::find(touches.begin(), touches.end(), touch) == touches.end())
        return;
    const bool inside = isInsideTrackingArea(*touch);
    ControlEvents events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (inside != touchInside_)
        events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event&)
{
    const auto touch = trackedTouch_.lock();
    if (!tracking_ || !touch || std::find(touches.begin(), touches.end(), touch) == touches.end())
        return;
    touchInside_ = isInsideTrackingArea(*touch);
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& /*touches*/, const Event&)
{
    if (!tracking_)
        return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
