#include "ui/Slider.h"

#include <algorithm>

namespace ui {

namespace {

// A touch this near the thumb takes it.
constexpr double kThumbReach = 10;
constexpr double kAnimatedSetDuration = 0.25;
const base::Color kMaximumTrackColor = base::Color::rgb255(183, 183, 183);

}  // namespace

std::shared_ptr<Slider> Slider::create(const base::Rect& frame)
{
    auto slider = std::shared_ptr<Slider>(new Slider(frame));
    slider->build();
    return slider;
}

Slider::Slider(const base::Rect& frame)
    : Control(frame), minimumTrack_(View::create()), maximumTrack_(View::create()), thumb_(View::create())
{
    for (const auto& track : {minimumTrack_, maximumTrack_}) {
        track->layer()->setCornerRadius(kTrackHeight / 2);
        track->setUserInteractionEnabled(false);
    }
    maximumTrack_->setBackgroundColor(kMaximumTrackColor);
    thumb_->setBackgroundColor(base::Color::white());
    thumb_->layer()->setCornerRadius(kThumbSize / 2);
    thumb_->layer()->setBorderWidth(0.5);
    thumb_->layer()->setBorderColor(base::Color::grey(0, 0.2));
    thumb_->setUserInteractionEnabled(false);
}

void Slider::build()
{
    addSubview(minimumTrack_);
    addSubview(maximumTrack_);
    addSubview(thumb_);
    tintColorDidChange();
}

void Slider::setValue(double value, bool animated)
{
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (animated)
        View::animate(kAnimatedSetDuration, [&] { layoutSubviews(); });
    else
        setNeedsLayout();
}

void Slider::setMinimumValue(double minimum)
{
    minimum_ = minimum;
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void Slider::setMaximumValue(double maximum)
{
    maximum_ = maximum;
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
}

void Slider::setMinimumTrackTintColor(std::optional<base::Color> color)
{
    minimumTrackColor_ = color;
    tintColorDidChange();
}

void Slider::setMaximumTrackTintColor(const base::Color& color)
{
    maximumTrack_->setBackgroundColor(color);
}

void Slider::setThumbTintColor(const base::Color& color)
{
    thumb_->setBackgroundColor(color);
}

void Slider::tintColorDidChange()
{
    minimumTrack_->setBackgroundColor(minimumTrackColor_.value_or(tintColor()));
}

base::Rect Slider::thumbRect() const
{
    const base::Rect b = bounds();
    const double travel = std::max(0.0, b.width() - kThumbSize);
    const double fraction = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    return base::Rect(b.minX() + travel * fraction, b.midY() - kThumbSize / 2, kThumbSize, kThumbSize);
}

void Slider::layoutSubviews()
{
    const base::Rect b = bounds();
    const base::Rect thumb = thumbRect();
    const double trackTop = b.midY() - kTrackHeight / 2;
    const double left = b.minX() + kThumbSize / 2, right = b.maxX() - kThumbSize / 2;
    minimumTrack_->setFrame(base::Rect(left, trackTop, std::max(0.0, thumb.midX() - left), kTrackHeight));
    maximumTrack_->setFrame(base::Rect(thumb.midX(), trackTop, std::max(0.0, right - thumb.midX()), kTrackHeight));
    thumb_->setFrame(thumb);
}

double Slider::valueForThumbCenter(double x) const
{
    const base::Rect b = bounds();
    const double travel = b.width() - kThumbSize;
    if (travel <= 0)
        return minimum_;
    const double fraction = std::clamp((x - b.minX() - kThumbSize / 2) / travel, 0.0, 1.0);
    return minimum_ + fraction * (maximum_ - minimum_);
}

void Slider::changeValueTo(double value)
{
    const double before = value_;
    setValue(value);
    layoutIfNeeded();
    if (value_ == before)
        return;
    changedSinceTouch_ = true;
    if (continuous_)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::touchesBegan(const TouchSet& touches, const Event& event)
{
    if (touches.empty())
        return;
    const base::Point p = touches.front()->locationInView(this);
    const base::Rect reach = thumbRect().insetBy(-kThumbReach, -kThumbReach);
    // Only a touch on the thumb drags it.
    if (!reach.contains(p))
        return;
    dragging_ = true;
    changedSinceTouch_ = false;
    grabOffset_ = p.x - thumbRect().midX();
    Control::touchesBegan(touches, event);
}

void Slider::touchesMoved(const TouchSet& touches, const Event& event)
{
    if (!dragging_ || touches.empty())
        return;
    Control::touchesMoved(touches, event);
    changeValueTo(valueForThumbCenter(touches.front()->locationInView(this).x - grabOffset_));
}

void Slider::touchesEnded(const TouchSet& touches, const Event& event)
{
    if (!dragging_)
        return;
    dragging_ = false;
    if (!continuous_ && changedSinceTouch_)
        sendActionsForControlEvents(ControlEventValueChanged);
    Control::touchesEnded(touches, event);
}

void Slider::touchesCancelled(const TouchSet& touches, const Event& event)
{
    if (!dragging_)
        return;
    dragging_ = false;
    if (!continuous_ && changedSinceTouch_)
        sendActionsForControlEvents(ControlEventValueChanged);
    Control::touchesCancelled(touches, event);
}

}  // namespace ui
