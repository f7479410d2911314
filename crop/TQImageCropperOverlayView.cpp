#include "crop/TQImageCropperOverlayView.h"

#include <array>

#include "graphics/BitmapContext.h"
#include "graphics/Path.h"
#include "ui/Screen.h"

namespace {

constexpr double kZone = 2 * TQImageCropperOverlayView::kTouchMargin;
constexpr double kMarkOutside = 3;
constexpr double kMarkInside = 3.75;
constexpr double kDimmingAlpha = 0.7;
constexpr double kMarkAlpha = 0.5;

base::Rect squareAround(double x, double y)
{
    return {x - TQImageCropperOverlayView::kTouchMargin, y - TQImageCropperOverlayView::kTouchMargin, kZone, kZone};
}

}  // namespace

std::shared_ptr<TQImageCropperOverlayView> TQImageCropperOverlayView::create(const base::Rect& frame)
{
    auto view = std::shared_ptr<TQImageCropperOverlayView>(new TQImageCropperOverlayView(frame));
    view->setBackgroundColor(base::Color::clear());
    view->setOpaque(false);
    return view;
}

void TQImageCropperOverlayView::setClearRect(const base::Rect& rect)
{
    clearRect_ = rect;
    setNeedsDisplay();
}

base::Rect TQImageCropperOverlayView::edgeRect() const
{
    return clearRect_.insetBy(-kTouchMargin, -kTouchMargin);
}

base::Rect TQImageCropperOverlayView::topLeftCorner() const
{
    return squareAround(clearRect_.minX(), clearRect_.minY());
}

base::Rect TQImageCropperOverlayView::topRightCorner() const
{
    return squareAround(clearRect_.maxX(), clearRect_.minY());
}

base::Rect TQImageCropperOverlayView::bottomLeftCorner() const
{
    return squareAround(clearRect_.minX(), clearRect_.maxY());
}

base::Rect TQImageCropperOverlayView::bottomRightCorner() const
{
    return squareAround(clearRect_.maxX(), clearRect_.maxY());
}

base::Rect TQImageCropperOverlayView::topEdgeRect() const
{
    const base::Rect e = edgeRect();
    return {e.minX() + kZone, e.minY(), e.width() - 2 * kZone, kZone};
}

base::Rect TQImageCropperOverlayView::rightEdgeRect() const
{
    const base::Rect e = edgeRect();
    return {e.maxX() - kZone, e.minY() + kZone, kZone, e.height() - 2 * kZone};
}

base::Rect TQImageCropperOverlayView::bottomEdgeRect() const
{
    const base::Rect e = edgeRect();
    return {e.minX() + kZone, e.maxY() - kZone, e.width() - 2 * kZone, kZone};
}

base::Rect TQImageCropperOverlayView::leftEdgeRect() const
{
    const base::Rect e = edgeRect();
    return {e.minX(), e.minY() + kZone, kZone, e.height() - 2 * kZone};
}

bool TQImageCropperOverlayView::isCornerContainsPoint(const base::Point& point) const
{
    for (const auto& corner : {topLeftCorner(), topRightCorner(), bottomLeftCorner(), bottomRightCorner()})
        if (corner.contains(point))
            return true;
    return false;
}

bool TQImageCropperOverlayView::isEdgeContainsPoint(const base::Point& point) const
{
    for (const auto& band : {topEdgeRect(), rightEdgeRect(), bottomEdgeRect(), leftEdgeRect()})
        if (band.contains(point))
            return true;
    return false;
}

void TQImageCropperOverlayView::drawRect(graphics::BitmapContext& context, const base::Rect&)
{
    const base::Rect screen = ui::Screen::bounds();
    context.setFillColor(base::Color::black().withAlpha(kDimmingAlpha));
    context.fillRect({0, 0, screen.width(), screen.height()});
    context.clearRect(clearRect_);
    drawCornerMarks(context);
    drawGrid(context);
}

// Four L-shaped marks: the corner squares, cut to a thin frame around the border.
void TQImageCropperOverlayView::drawCornerMarks(graphics::BitmapContext& context) const
{
    context.save();
    context.setFillColor(base::Color::white().withAlpha(kMarkAlpha));
    context.clipToRect(clearRect_.insetBy(-kMarkOutside, -kMarkOutside));
    for (const auto& corner : {topLeftCorner(), topRightCorner(), bottomLeftCorner(), bottomRightCorner()})
        context.fillRect(corner);
    context.clearRect(clearRect_.insetBy(kMarkInside, kMarkInside));
    context.restore();
}

void TQImageCropperOverlayView::drawGrid(graphics::BitmapContext& context) const
{
    const base::Rect r = clearRect_;
    graphics::Path path;
    path.addRect(r);
    for (const double third : {1.0 / 3, 2.0 / 3}) {
        path.moveTo({r.minX() + r.width() * third, r.minY()});
        path.lineTo({r.minX() + r.width() * third, r.maxY()});
        path.moveTo({r.minX(), r.minY() + r.height() * third});
        path.lineTo({r.maxX(), r.minY() + r.height() * third});
    }
    context.setStrokeColor(base::Color::white());
    context.setLineWidth(1);
    context.strokePath(path);
}
