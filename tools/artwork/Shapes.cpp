#include "artwork/Shapes.h"

#include <cmath>
#include <vector>

namespace artwork {

namespace {

constexpr double kPi = 3.14159265358979323846;

QPointF onCircle(QPointF centre, double radius, double angle)
{
    return {centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)};
}

}  // namespace

QPainterPath polygonPath(const std::vector<QPointF>& corners)
{
    QPainterPath path;
    for (std::size_t i = 0; i < corners.size(); ++i)
        i == 0 ? path.moveTo(corners[i]) : path.lineTo(corners[i]);
    path.closeSubpath();
    return path;
}

QPainterPath starPath(QPointF centre, double outerRadius, double innerRadius, int points, double rotation)
{
    std::vector<QPointF> corners;
    for (int i = 0; i < points * 2; ++i) {
        const double angle = rotation - kPi / 2 + i * kPi / points;
        corners.push_back(onCircle(centre, i % 2 ? innerRadius : outerRadius, angle));
    }
    return polygonPath(corners);
}

QPainterPath polygonPath(QPointF centre, double radius, int sides, double rotation)
{
    std::vector<QPointF> corners;
    for (int i = 0; i < sides; ++i)
        corners.push_back(onCircle(centre, radius, rotation - kPi / 2 + i * 2 * kPi / sides));
    return polygonPath(corners);
}

QPainterPath heartPath(const QRectF& r)
{
    const double w = r.width();
    const double h = r.height();
    const double x = r.left();
    const double y = r.top();
    QPainterPath path;
    path.moveTo(x + w * 0.5, y + h * 0.28);
    path.cubicTo(x + w * 0.5, y + h * 0.05, x + w * 0.9, y - h * 0.02, x + w * 0.98, y + h * 0.25);
    path.cubicTo(x + w * 1.05, y + h * 0.5, x + w * 0.7, y + h * 0.72, x + w * 0.5, y + h);
    path.cubicTo(x + w * 0.3, y + h * 0.72, x - w * 0.05, y + h * 0.5, x + w * 0.02, y + h * 0.25);
    path.cubicTo(x + w * 0.1, y - h * 0.02, x + w * 0.5, y + h * 0.05, x + w * 0.5, y + h * 0.28);
    path.closeSubpath();
    return path;
}

QPainterPath cloudPath(const QRectF& r)
{
    const double w = r.width();
    const double h = r.height();
    const auto puff = [&](double x, double y, double pw, double ph) {
        QPainterPath part;
        part.addEllipse(QRectF(r.left() + w * x, r.top() + h * y, w * pw, h * ph));
        return part;
    };
    QPainterPath base;
    base.addRoundedRect(QRectF(r.left() + w * 0.12, r.top() + h * 0.5, w * 0.78, h * 0.5), h * 0.25, h * 0.25);
    return base.united(puff(0, 0.35, 0.42, 0.62))
        .united(puff(0.2, 0.08, 0.45, 0.75))
        .united(puff(0.48, 0, 0.38, 0.7))
        .united(puff(0.62, 0.3, 0.38, 0.66));
}

QPainterPath sparklePath(QPointF c, double radius)
{
    QPainterPath path;
    const double waist = radius * 0.18;
    path.moveTo(c.x(), c.y() - radius);
    path.quadTo(c.x() + waist, c.y() - waist, c.x() + radius, c.y());
    path.quadTo(c.x() + waist, c.y() + waist, c.x(), c.y() + radius);
    path.quadTo(c.x() - waist, c.y() + waist, c.x() - radius, c.y());
    path.quadTo(c.x() - waist, c.y() - waist, c.x(), c.y() - radius);
    path.closeSubpath();
    return path;
}

QPainterPath speechBubblePath(const QRectF& body, bool round)
{
    QPainterPath path;
    if (round)
        path.addEllipse(body);
    else
        path.addRoundedRect(body, body.height() * 0.28, body.height() * 0.28);
    QPainterPath tail;
    const double baseX = body.left() + body.width() * 0.22;
    const double baseY = body.bottom() - body.height() * (round ? 0.12 : 0.02);
    tail.moveTo(baseX, baseY - body.height() * 0.1);
    tail.lineTo(baseX + body.width() * 0.18, baseY - body.height() * 0.05);
    tail.lineTo(body.left() + body.width() * 0.06, body.bottom() + body.height() * 0.22);
    tail.closeSubpath();
    return path.united(tail);
}

QPainterPath wavePath(const QRectF& rect, int crests)
{
    QPainterPath path;
    const double step = rect.width() / crests;
    path.moveTo(rect.left(), rect.center().y());
    for (int i = 0; i < crests; ++i) {
        const double x = rect.left() + i * step;
        path.cubicTo(x + step * 0.25, rect.top(), x + step * 0.25, rect.top(), x + step * 0.5, rect.center().y());
        path.cubicTo(x + step * 0.75, rect.bottom(), x + step * 0.75, rect.bottom(), x + step, rect.center().y());
    }
    return path;
}

QPainterPath cameraOutlinePath(QPointF corner)
{
    const double x = corner.x(), y = corner.y();
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + 6, y);
    path.lineTo(x + 8.5, y - 3.5);
    path.lineTo(x + 13.5, y - 3.5);
    path.lineTo(x + 16, y);
    path.lineTo(x + 22, y);
    path.lineTo(x + 22, y + 15);
    path.lineTo(x, y + 15);
    path.closeSubpath();
    path.addEllipse(QPointF(x + 11, y + 7.5), 4.5, 4.5);
    return path;
}

QPen linePen(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace artwork
