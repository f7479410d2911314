#include "ui/DisclosureIndicatorView.h"

#include "graphics/BitmapContext.h"
#include "graphics/Path.h"

namespace ui {

namespace {

constexpr double kLineWidth = 2;

}  // namespace

std::shared_ptr<DisclosureIndicatorView> DisclosureIndicatorView::create()
{
    return std::shared_ptr<DisclosureIndicatorView>(new DisclosureIndicatorView());
}

DisclosureIndicatorView::DisclosureIndicatorView() : View(base::Rect(0, 0, kWidth, kHeight))
{
    setBackgroundColor(base::Color::clear());
    setUserInteractionEnabled(false);
    setNeedsDisplay();
}

void DisclosureIndicatorView::drawRect(graphics::BitmapContext& context, const base::Rect& /*rect*/)
{
    const double inset = kLineWidth / 2;
    graphics::Path chevron;
    chevron.moveTo({inset, inset});
    chevron.lineTo({kWidth - inset, kHeight / 2});
    chevron.lineTo({inset, kHeight - inset});
    context.setStrokeColor(base::Color::rgb255(199, 199, 204));
    context.setLineWidth(kLineWidth);
    context.strokePath(chevron);
}

}  // namespace ui
