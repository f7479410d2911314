/*
 * Declares a layer that holds a path with its fill and stroke settings. Plain drawing properties
 * live in fields, and each setter triggers a redraw. Stroke start and end instead live in the
 * layer's model state, which their getters read back. Instances come from create as shared
 * pointers.
 */
#pragma once

#include <memory>
#include <optional>

#include "base/Color.h"
#include "graphics/Canvas.h"
#include "graphics/Path.h"
#include "ui/Layer.h"

namespace ui {

using LineCap = graphics::LineCap;
using LineJoin = graphics::LineJoin;

// A layer that fills and strokes a path (in its bounds coordinates) over its background.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> create();

    const graphics::Path& path() const { return path_; }
    void setPath(graphics::Path path);
    // None: no fill (or no stroke).
    std::optional<base::Color> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<base::Color> color);
    graphics::FillRule fillRule() const { return fillRule_; }
    void setFillRule(graphics::FillRule rule);
    std::optional<base::Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<base::Color> color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join);
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit);
    // The stroked stretch of the path (0...1 of its length); both animate.
    double strokeStart() const { return modelState().strokeStart; }
    void setStrokeStart(double fraction);
    double strokeEnd() const { return modelState().strokeEnd; }
    void setStrokeEnd(double fraction);

protected:
    // Protected, so instances are made through create or by subclasses.
    ShapeLayer() = default;

private:
    graphics::Path path_;
    // By default the path is filled black and not stroked, since the stroke color starts empty.
    std::optional<base::Color> fillColor_ = base::Color::black();
    graphics::FillRule fillRule_ = graphics::FillRule::NonZero;
    std::optional<base::Color> strokeColor_;
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
    // Defaults: width 1, butt caps, miter joins, limit 10.
    double miterLimit_ = 10;
};

}  // namespace ui
