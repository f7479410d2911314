#include "ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "graphics/BitmapContext.h"
#include "graphics/Path.h"
#include "ui/AnimationClock.h"

namespace ui {

namespace {

double sideFor(ActivityIndicatorStyle style)
{
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

}  // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorStyle style)
{
    return std::shared_ptr<ActivityIndicatorView>(new ActivityIndicatorView(style));
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(base::Rect(0, 0, sideFor(style), sideFor(style))),
      style_(style),
      color_(style == ActivityIndicatorStyle::Gray ? base::Color::grey(0.5) : base::Color::white())
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    AnimationClock::shared().cancel(timer_);
}

void ActivityIndicatorView::setColor(const base::Color& color)
{
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    setHidden(hides && !isAnimating());
}

void ActivityIndicatorView::startAnimating()
{
    setHidden(false);
    if (isAnimating())
        return;
    scheduleStep();
}

void ActivityIndicatorView::stopAnimating()
{
    AnimationClock::shared().cancel(timer_);
    timer_ = 0;
    if (hidesWhenStopped_)
        setHidden(true);
}

void ActivityIndicatorView::scheduleStep()
{
    std::weak_ptr<ActivityIndicatorView> weak = std::static_pointer_cast<ActivityIndicatorView>(sharedView());
    timer_ = AnimationClock::shared().schedule(kStepInterval, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->step_ = (self->step_ + 1) % kSpokes;
        self->setNeedsDisplay();
        self->scheduleStep();
    });
}

void ActivityIndicatorView::drawRect(graphics::BitmapContext& context, const base::Rect& /*rect*/)
{
    const base::Rect b = bounds();
    const double side = std::min(b.width(), b.height());
    const double length = side * 0.28, width = side * (style_ == ActivityIndicatorStyle::WhiteLarge ? 0.09 : 0.1);
    for (int i = 0; i < kSpokes; ++i) {
        // The leading spoke is brightest; those behind it fade.
        const int behind = (step_ - i + kSpokes) % kSpokes;
        context.save();
        context.translate(b.midX(), b.midY());
        context.rotate(2 * std::numbers::pi * i / kSpokes);
        context.setFillColor(color_.withAlpha(color_.alpha * (1 - 0.8 * behind / double(kSpokes - 1))));
        context.fillPath(graphics::Path::roundedRect(base::Rect(-width / 2, -side / 2, width, length), width / 2));
        context.restore();
    }
}

}  // namespace ui
