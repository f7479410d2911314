#include "ui/TextDrawing.h"

#include "graphics/QtFont.h"
#include "graphics/TextLayout.h"

namespace ui::detail {

void drawTextLayer(QPainter& painter, const TextLayer& layer, const base::Rect& bounds)
{
    if (layer.string().empty() || layer.foregroundColor().alpha <= 0)
        return;
    graphics::TextStyle style;
    style.font = layer.font();
    style.alignment = layer.alignment();
    style.wrapped = layer.isWrapped();
    style.truncation = layer.truncationMode();
    style.maximumLines = layer.maximumNumberOfLines();
    style.centersVertically = layer.centersVertically();
    const graphics::TextLayout layout = graphics::layOutText(layer.string(), style, bounds.size);

    const base::Color c = layer.foregroundColor();
    painter.save();
    painter.setClipRect(QRectF(bounds.minX(), bounds.minY(), bounds.width(), bounds.height()), Qt::IntersectClip);
    painter.setFont(graphics::qtFont(style.font, *painter.device()));
    painter.setPen(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
    for (const graphics::TextLine& line : layout.lines)
        painter.drawText(QPointF(bounds.minX() + line.x, bounds.minY() + line.baseline),
                         QString::fromStdString(line.text));
    painter.restore();
}

}  // namespace ui::detail
