#include "editor/CollageIconView.h"

#include "graphics/BitmapContext.h"

namespace {

constexpr double kLineWidth = 2.0;
constexpr double kDrawnPart = 0.8;
constexpr double kMargin = 0.1;

const std::vector<base::Point>& singlePhotoSquare()
{
    static const std::vector<base::Point> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return square;
}

}  // namespace

std::shared_ptr<CollageIconView> CollageIconView::create(const base::Rect& frame)
{
    return std::shared_ptr<CollageIconView>(new CollageIconView(frame));
}

CollageIconView::CollageIconView(const base::Rect& frame) : ui::View(frame)
{
    setBackgroundColor(base::Color::white());
}

void CollageIconView::drawCollage(std::shared_ptr<KXCollage> collage)
{
    collage_ = std::move(collage);
    setNeedsDisplay();
}

void CollageIconView::drawRect(graphics::BitmapContext& context, const base::Rect&)
{
    context.setStrokeColor(base::Color::black());
    if (!collage_) {
        drawOutline(singlePhotoSquare(), context);
        return;
    }
    for (const auto& cell : collage_->cells())
        drawOutline(cell->cellEdges(), context);
}

void CollageIconView::drawOutline(const std::vector<base::Point>& points, graphics::BitmapContext& context) const
{
    if (points.empty())
        return;
    graphics::Path path;
    setStartingPoing(points.front(), path);
    for (std::size_t i = 1; i < points.size(); ++i)
        addLineToPoint(points[i], path);
    drawPath(path, context);
}

void CollageIconView::setStartingPoing(base::Point point, graphics::Path& path) const
{
    path.moveTo(transformPointToViewCoordinates(point));
}

void CollageIconView::addLineToPoint(base::Point point, graphics::Path& path) const
{
    path.lineTo(transformPointToViewCoordinates(point));
}

void CollageIconView::drawPath(graphics::Path& path, graphics::BitmapContext& context) const
{
    path.close();
    context.setLineWidth(kLineWidth);
    context.strokePath(path);
}

base::Point CollageIconView::transformPointToViewCoordinates(base::Point point) const
{
    const base::Size size = bounds().size;
    return {point.x * size.width * kDrawnPart + size.width * kMargin,
            point.y * size.height * kDrawnPart + size.height * kMargin};
}
