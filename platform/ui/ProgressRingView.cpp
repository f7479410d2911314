#include "ui/ProgressRingView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/BitmapContext.h"
#include "graphics/Path.h"

namespace ui {

namespace {

constexpr int kArcSegments = 96;
constexpr double kTrackAlpha = 0.25;

}  // namespace

std::shared_ptr<ProgressRingView> ProgressRingView::create(const base::Rect& frame)
{
    return std::shared_ptr<ProgressRingView>(new ProgressRingView(frame));
}

ProgressRingView::ProgressRingView(const base::Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

void ProgressRingView::setFraction(double fraction)
{
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressRingView::setRingColor(const base::Color& color)
{
    color_ = color;
    setNeedsDisplay();
}

void ProgressRingView::drawRect(graphics::BitmapContext& context, const base::Rect& /*rect*/)
{
    const base::Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2 - kLineWidth;
    if (radius <= 0)
        return;
    context.setLineWidth(kLineWidth);
    context.setStrokeColor(color_.withAlpha(color_.alpha * kTrackAlpha));
    context.strokePath(graphics::Path::ellipse(
        base::Rect(b.midX() - radius, b.midY() - radius, 2 * radius, 2 * radius)));
    if (fraction_ <= 0)
        return;
    // From twelve o'clock, clockwise on screen.
    graphics::Path arc;
    const int steps = std::max(1, int(std::ceil(kArcSegments * fraction_)));
    for (int i = 0; i <= steps; ++i) {
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * fraction_ * i / steps;
        const base::Point p{b.midX() + radius * std::cos(angle), b.midY() + radius * std::sin(angle)};
        if (i == 0)
            arc.moveTo(p);
        else
            arc.lineTo(p);
    }
    context.setStrokeColor(color_);
    context.strokePath(arc);
}

}  // namespace ui
