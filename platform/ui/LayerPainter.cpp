#include "ui/LayerPainter.h"

#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "graphics/QtImage.h"
#include "ui/ShapeLayer.h"
#include "ui/TextDrawing.h"

namespace ui::detail {

namespace {

QColor qtColor(const base::Color& c)
{
    return QColor::fromRgbF(float(std::clamp(c.red, 0.0, 1.0)), float(std::clamp(c.green, 0.0, 1.0)),
                            float(std::clamp(c.blue, 0.0, 1.0)), float(std::clamp(c.alpha, 0.0, 1.0)));
}

QRectF qtRect(const base::Rect& r)
{
    return QRectF(r.minX(), r.minY(), r.width(), r.height());
}

void setUpPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

QPainterPath roundedShape(const QRectF& rect, double radius)
{
    QPainterPath path;
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    return path;
}

QPainterPath qtPath(const graphics::Path& path, graphics::FillRule rule)
{
    QPainterPath q;
    for (const auto& e : path.elements()) {
        const auto& p = e.points;
        switch (e.type) {
        case graphics::Path::ElementType::MoveTo:
            q.moveTo(p[0].x, p[0].y);
            break;
        case graphics::Path::ElementType::LineTo:
            q.lineTo(p[0].x, p[0].y);
            break;
        case graphics::Path::ElementType::QuadTo:
            q.quadTo(p[0].x, p[0].y, p[1].x, p[1].y);
            break;
        case graphics::Path::ElementType::CurveTo:
            q.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case graphics::Path::ElementType::Close:
            q.closeSubpath();
            break;
        }
    }
    q.setFillRule(rule == graphics::FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return q;
}

// The image stretched over the target rectangle (user space of `toDevice`), upright.
void drawImage(QPainter& painter, const graphics::Image& image, const QRectF& target, const QTransform& toDevice)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap || bitmap->isEmpty() || target.isEmpty())
        return;
    const double w = bitmap->width(), h = bitmap->height();
    const bool swapped = graphics::swapsDimensions(image.orientation());
    const double uprightWidth = swapped ? h : w, uprightHeight = swapped ? w : h;
    const QTransform place = graphics::orientationTransform(image.orientation(), w, h) *
                             QTransform::fromScale(target.width() / uprightWidth, target.height() / uprightHeight) *
                             QTransform::fromTranslate(target.x(), target.y()) * toDevice;
    painter.setTransform(place);
    painter.drawImage(QPointF(0, 0), graphics::toQImage(*bitmap));
    painter.setTransform(toDevice);
}

void fillPattern(QPainter& painter, const QPainterPath& shape, const graphics::Image& pattern)
{
    const auto& bitmap = pattern.bitmap();
    if (!bitmap || bitmap->isEmpty())
        return;
    const QImage tile = graphics::uprightQImage(graphics::toQImage(*bitmap), pattern.orientation());
    QBrush brush(tile);
    // A tile is the image's size in points, the first one at the origin.
    brush.setTransform(QTransform::fromScale(1 / pattern.scale(), 1 / pattern.scale()));
    painter.fillPath(shape, brush);
}

class TreePainter {
public:
    explicit TreePainter(double time) : time_(time) {}

    void paint(QPainter& painter, const Layer& layer, const PresentationState& state, const QTransform& toDevice,
               const QRectF& deviceClip)
    {
        if (layer.isHidden() || state.opacity <= 0 || deviceClip.isEmpty())
            return;
        const bool group = (state.opacity < 1 && needsGroup(layer, state)) || layer.mask();
        if (!group) {
            painter.save();
            painter.setOpacity(painter.opacity() * state.opacity);
            paintBody(painter, layer, state, toDevice, deviceClip);
            painter.restore();
            return;
        }
        paintGroup(painter, layer, state, toDevice, deviceClip);
    }

private:
    // Several parts under one opacity blend as one picture, as the phone's group opacity.
    static bool needsGroup(const Layer& layer, const PresentationState& state)
    {
        int parts = 0;
        parts += state.backgroundColor.alpha > 0 || layer.backgroundPattern();
        parts += bool(state.contents) + bool(state.previousContents);
        parts += state.borderWidth > 0;
        parts += dynamic_cast<const TextLayer*>(&layer) || dynamic_cast<const ShapeLayer*>(&layer);
        return parts > 1 || !layer.sublayers().empty();
    }

    void paintGroup(QPainter& painter, const Layer& layer, const PresentationState& state,
                    const QTransform& toDevice, const QRectF& deviceClip)
    {
        QRectF area = deviceClip;
        if (layer.masksToBounds())
            area &= toDevice.mapRect(qtRect(state.bounds));
        if (const auto mask = layer.mask())
            area &= toDevice.mapRect(qtRect(mask->frame()));
        const QRect pixels = area.toAlignedRect();
        if (pixels.isEmpty())
            return;
        QImage offscreen(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        offscreen.fill(Qt::transparent);
        {
            QPainter p(&offscreen);
            setUpPainter(p);
            const QTransform shifted = toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y());
            paintBody(p, layer, state, shifted, QRectF(QPointF(0, 0), pixels.size()));
            if (const auto mask = layer.mask()) {
                QImage maskImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
                maskImage.fill(Qt::transparent);
                {
                    QPainter m(&maskImage);
                    setUpPainter(m);
                    const PresentationState maskState = mask->presentationState(time_);
                    const QTransform maskToDevice =
                        qtTransform(mask->transformToSuperlayer(maskState, nullptr)) * shifted;
                    paint(m, *mask, maskState, maskToDevice, QRectF(QPointF(0, 0), pixels.size()));
                }
                p.resetTransform();
                p.setOpacity(1);
                p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                p.drawImage(0, 0, maskImage);
            }
        }
        painter.save();
        painter.resetTransform();
        painter.setOpacity(painter.opacity() * state.opacity);
        painter.drawImage(pixels.topLeft(), offscreen);
        painter.restore();
    }

    void paintBody(QPainter& painter, const Layer& layer, const PresentationState& state, const QTransform& toDevice,
                   const QRectF& deviceClip)
    {
        painter.setTransform(toDevice);
        const QRectF bounds = qtRect(state.bounds);
        const QPainterPath shape = roundedShape(bounds, state.cornerRadius);
        if (const auto& pattern = layer.backgroundPattern())
            fillPattern(painter, shape, *pattern);
        else if (state.backgroundColor.alpha > 0)
            painter.fillPath(shape, qtColor(state.backgroundColor));

        painter.save();
        QRectF clip = deviceClip;
        if (layer.masksToBounds()) {
            if (state.cornerRadius > 0)
                painter.setClipPath(shape, Qt::IntersectClip);
            else
                painter.setClipRect(bounds, Qt::IntersectClip);
            clip &= toDevice.mapRect(bounds);
        }
        paintContents(painter, layer, state, toDevice);
        if (const auto* text = dynamic_cast<const TextLayer*>(&layer))
            drawTextLayer(painter, *text, state.bounds);
        else if (const auto* shapeLayer = dynamic_cast<const ShapeLayer*>(&layer))
            paintShape(painter, *shapeLayer);
        for (const Layer* sublayer : layer.sublayersInDrawingOrder()) {
            const PresentationState subState = sublayer->presentationState(time_);
            const QTransform subToDevice = qtTransform(sublayer->transformToSuperlayer(subState, &state)) * toDevice;
            paint(painter, *sublayer, subState, subToDevice, clip);
            painter.setTransform(toDevice);
        }
        painter.restore();
        painter.setTransform(toDevice);
        paintBorder(painter, state, bounds);
    }

    void paintContents(QPainter& painter, const Layer& layer, const PresentationState& state,
                       const QTransform& toDevice)
    {
        const auto draw = [&](const graphics::Image& image, double opacity) {
            if (opacity <= 0)
                return;
            const base::Rect rect = contentsRectForGravity(layer.contentsGravity(), image.size(), state.bounds);
            const double saved = painter.opacity();
            painter.setOpacity(saved * opacity);
            drawImage(painter, image, qtRect(rect), toDevice);
            painter.setOpacity(saved);
        };
        if (state.previousContents)
            draw(*state.previousContents, 1 - state.contentsFade);
        if (state.contents)
            draw(*state.contents, state.previousContents ? state.contentsFade : 1);
    }

    static void paintShape(QPainter& painter, const ShapeLayer& layer)
    {
        if (layer.path().isEmpty())
            return;
        const QPainterPath path = qtPath(layer.path(), layer.fillRule());
        if (const auto fill = layer.fillColor(); fill && fill->alpha > 0)
            painter.fillPath(path, qtColor(*fill));
        const auto stroke = layer.strokeColor();
        if (!stroke || stroke->alpha <= 0 || layer.lineWidth() <= 0)
            return;
        QPen pen(qtColor(*stroke), layer.lineWidth());
        static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
        static const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
        pen.setCapStyle(caps[int(layer.lineCap())]);
        pen.setJoinStyle(joins[int(layer.lineJoin())]);
        // Qt's miter limit is in half line widths, the phone's in line widths.
        pen.setMiterLimit(layer.miterLimit() * 2);
        painter.strokePath(path, pen);
    }

    // The border lies inside the bounds, over the contents and the sublayers.
    static void paintBorder(QPainter& painter, const PresentationState& state, const QRectF& bounds)
    {
        const double width = std::min({state.borderWidth, bounds.width() / 2, bounds.height() / 2});
        if (width <= 0 || state.borderColor.alpha <= 0)
            return;
        QPainterPath ring = roundedShape(bounds, state.cornerRadius);
        ring.addPath(roundedShape(bounds.adjusted(width, width, -width, -width), std::max(0.0, state.cornerRadius - width)));
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, qtColor(state.borderColor));
    }

    double time_;
};

}  // namespace

QTransform qtTransform(const base::AffineTransform& t)
{
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

void paintLayerTree(QPainter& painter, const Layer& layer, const QTransform& toDevice, const QRectF& deviceClip,
                    double time)
{
    setUpPainter(painter);
    TreePainter tree(time);
    tree.paint(painter, layer, layer.presentationState(time), toDevice, deviceClip);
}

}  // namespace ui::detail
