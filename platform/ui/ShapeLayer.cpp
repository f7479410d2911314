/*
 * Each setter stores its value and calls contentDidChange so the layer redraws; line width and
 * miter limit are floored at zero. Stroke start and end are clamped to 0 through 1 and go through
 * setAnimatable into LayerState rather than into fields, which lets them animate.
 */
#include "ui/ShapeLayer.h"

#include <algorithm>

namespace ui {

std::shared_ptr<ShapeLayer> ShapeLayer::create()
{
    return std::shared_ptr<ShapeLayer>(new ShapeLayer());
}

void ShapeLayer::setPath(graphics::Path path)
{
    path_ = std::move(path);
    contentDidChange();
}

void ShapeLayer::setFillColor(std::optional<base::Color> color)
{
    fillColor_ = color;
    contentDidChange();
}

void ShapeLayer::setFillRule(graphics::FillRule rule)
{
    fillRule_ = rule;
    contentDidChange();
}

void ShapeLayer::setStrokeColor(std::optional<base::Color> color)
{
    strokeColor_ = color;
    contentDidChange();
}

void ShapeLayer::setLineWidth(double width)
{
    // A negative width becomes 0.
    lineWidth_ = std::max(0.0, width);
    contentDidChange();
}

void ShapeLayer::setLineCap(LineCap cap)
{
    lineCap_ = cap;
    contentDidChange();
}

void ShapeLayer::setLineJoin(LineJoin join)
{
    lineJoin_ = join;
    contentDidChange();
}

void ShapeLayer::setMiterLimit(double limit)
{
    miterLimit_ = std::max(0.0, limit);
    contentDidChange();
}

void ShapeLayer::setStrokeStart(double fraction)
{
    // A fraction of 1.5 is stored as 1.
    setAnimatable(LayerProperty::StrokeStart, &LayerState::strokeStart, std::clamp(fraction, 0.0, 1.0));
}

void ShapeLayer::setStrokeEnd(double fraction)
{
    setAnimatable(LayerProperty::StrokeEnd, &LayerState::strokeEnd, std::clamp(fraction, 0.0, 1.0));
}

}  // namespace ui
