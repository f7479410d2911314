#include "ui/TextDrawing.h"

#include "graphics/TextLayout.h"

namespace ui::detail {

void drawTextLayer(graphics::Canvas& canvas, const TextLayer& layer, const base::Rect& bounds)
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

    canvas.save();
    canvas.clipToRect(bounds);
    canvas.drawText(layout.lines, style.font, bounds.origin, layer.foregroundColor());
    canvas.restore();
}

}  // namespace ui::detail
