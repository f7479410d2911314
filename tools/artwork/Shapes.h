#pragma once

#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

namespace artwork {

// Vector shapes shared by the generators, in any unit space.
// A closed polygon through the corners in order.
QPainterPath polygonPath(const std::vector<QPointF>& corners);
QPainterPath starPath(QPointF centre, double outerRadius, double innerRadius, int points, double rotation = 0);
QPainterPath polygonPath(QPointF centre, double radius, int sides, double rotation = 0);
// A heart filling the rectangle, its point at the bottom middle.
QPainterPath heartPath(const QRectF& rect);
// A puffy cloud filling the rectangle.
QPainterPath cloudPath(const QRectF& rect);
// A four-pointed twinkle.
QPainterPath sparklePath(QPointF centre, double radius);
// A rounded speech bubble with its tail at the lower left, or a round one.
QPainterPath speechBubblePath(const QRectF& body, bool round);
// A flat wave band across the rectangle's width.
QPainterPath wavePath(const QRectF& rect, int crests);
// A camera body 22 wide and 15 high below its 3.5-high roof, with its lens;
// `corner` is the body's top left.
QPainterPath cameraOutlinePath(QPointF corner);

// The pen of line icons: round caps and joins.
QPen linePen(const QColor& color, double width);

}  // namespace artwork
