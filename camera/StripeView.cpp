/*
 * Builds a translucent black strip and strokes a one-point white line along its top edge; the fill
 * and the line share the same 0.7 alpha.
 */
#include "camera/StripeView.h"

#include "graphics/BitmapContext.h"
#include "graphics/Path.h"

namespace {

constexpr double kAlpha = 0.7;

}  // namespace

std::shared_ptr<StripeView> StripeView::create(const base::Rect& frame)
{
    return std::shared_ptr<StripeView>(new StripeView(frame));
}

StripeView::StripeView(const base::Rect& frame) : View(frame)
{
    // The view only marks itself for display here; drawRect adds the line over this fill.
    setBackgroundColor(base::Color::black().withAlpha(kAlpha));
    setNeedsDisplay();
}

void StripeView::drawRect(graphics::BitmapContext& context, const base::Rect& rect)
{
    graphics::Path line;
    line.moveTo({0, 0});
    line.lineTo({rect.width(), 0});
    context.setStrokeColor(base::Color::white().withAlpha(kAlpha));
    context.setLineWidth(1);
    context.strokePath(line);
}
