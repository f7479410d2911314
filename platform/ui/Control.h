#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllEvents = 0xFFFFFFFFu,
};
using ControlEvents = unsigned;

// Where a control's content lies across its width.
enum class ContentHorizontalAlignment { Center, Left, Right };

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

// A view that turns touches into events for target-actions, as the phone's
// controls: touch down, drags in and out (inside means within 70 points of the
// bounds), touch up inside or outside, cancel. It follows one finger: a second
// one cancels the touch. A disabled control takes no touches; they go to the
// views behind it.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;

    // Answers an id for removal.
    int addTarget(ControlEvents events, Action action);
    void removeTarget(int id);
    // Calls the actions of the events now, in the order they were added.
    void sendActionsForControlEvents(ControlEvents events);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // Highlighted, disabled and selected as ControlState bits.
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return contentAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    std::shared_ptr<View> hitTest(const base::Point& point) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    static constexpr double kTrackingMargin = 70;

protected:
    explicit Control(const base::Rect& frame, std::shared_ptr<Layer> layer = nullptr);
    // The enabled, selected or highlighted state changed.
    virtual void stateDidChange() {}

private:
    bool isInsideTrackingArea(const Touch& touch) const;

    struct Target {
        int id;
        ControlEvents events;
        Action action;
    };
    std::vector<Target> targets_;
    int nextTargetId_ = 1;
    ContentHorizontalAlignment contentAlignment_ = ContentHorizontalAlignment::Center;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    std::weak_ptr<Touch> trackedTouch_;
};

}  // namespace ui
