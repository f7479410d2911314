#include "ui/Switch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

constexpr double kThumbInset = 2;
constexpr double kAnimationDuration = 0.25;
// A movement past this many points is a drag, not a tap.
constexpr double kDragDistance = 4;
const base::Color kOffBorder = base::Color::rgb255(229, 229, 229);

}  // namespace

std::shared_ptr<Switch> Switch::create(const base::Point& origin)
{
    auto control = std::shared_ptr<Switch>(new Switch(origin));
    control->build();
    return control;
}

Switch::Switch(const base::Point& origin)
    : Control(base::Rect(origin.x, origin.y, kWidth, kHeight)), track_(View::create()), thumb_(View::create())
{
    track_->layer()->setCornerRadius(kHeight / 2);
    track_->setUserInteractionEnabled(false);
    const double thumb = kHeight - 2 * kThumbInset;
    thumb_->layer()->setCornerRadius(thumb / 2);
    thumb_->layer()->setBorderWidth(0.5);
    thumb_->layer()->setBorderColor(base::Color::grey(0, 0.15));
    thumb_->setBackgroundColor(base::Color::white());
    thumb_->setUserInteractionEnabled(false);
}

void Switch::build()
{
    addSubview(track_);
    addSubview(thumb_);
    showState();
}

void Switch::setOn(bool on, bool animated)
{
    on_ = on;
    if (animated)
        View::animate(kAnimationDuration, [&] { showState(); });
    else
        performWithoutAnimation([&] { showState(); });
}

void Switch::setOnTintColor(const base::Color& color)
{
    onTint_ = color;
    showState();
}

void Switch::setThumbTintColor(const base::Color& color)
{
    thumb_->setBackgroundColor(color);
}

void Switch::showState()
{
    track_->setFrame(bounds());
    track_->setBackgroundColor(on_ ? onTint_ : base::Color::white());
    track_->layer()->setBorderWidth(on_ ? 0 : 1.5);
    track_->layer()->setBorderColor(kOffBorder);
    const double side = kHeight - 2 * kThumbInset;
    const double x = on_ ? bounds().width() - kThumbInset - side : kThumbInset;
    thumb_->setFrame(base::Rect(x, kThumbInset, side, side));
}

void Switch::layoutSubviews()
{
    showState();
}

void Switch::touchesMoved(const TouchSet& touches, const Event& event)
{
    Control::touchesMoved(touches, event);
    if (touches.empty() || !isTracking())
        return;
    const auto& touch = *touches.front();
    const base::Point now = touch.locationInView(this), before = touch.previousLocationInView(this);
    if (std::abs(now.x - before.x) > 0 || moved_) {
        const double side = kHeight - 2 * kThumbInset;
        const double x = std::clamp(now.x - side / 2, kThumbInset, bounds().width() - kThumbInset - side);
        moved_ = moved_ || std::abs(x - thumb_->frame().minX()) > kDragDistance;
        if (moved_)
            performWithoutAnimation([&] { thumb_->setFrame(base::Rect(x, kThumbInset, side, side)); });
    }
}

void Switch::touchesEnded(const TouchSet& touches, const Event& event)
{
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking)
        return;
    const bool dragged = std::exchange(moved_, false);
    // A tap flips the switch; a drag leaves it on the side the thumb is nearer.
    const bool on = dragged ? thumb_->frame().midX() > bounds().midX() : (isTouchInside() ? !on_ : on_);
    const bool changed = on != on_;
    setOn(on, true);
    if (changed)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::touchesCancelled(const TouchSet& touches, const Event& event)
{
    Control::touchesCancelled(touches, event);
    moved_ = false;
    setOn(on_, true);
}

}  // namespace ui
