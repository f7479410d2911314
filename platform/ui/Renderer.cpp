#include "ui/Renderer.h"

#include <cmath>

#include "base/Log.h"
#include "graphics/Canvas.h"
#include "ui/AnimationClock.h"
#include "ui/Layer.h"
#include "ui/LayerPainter.h"

namespace ui {

namespace {

// Drops the float noise of area x scale before rounding a pixel size up.
int pixelsFor(double points, double scale)
{
    return int(std::ceil(points * scale - 1e-6));
}

// A layer whose values never animate is drawn the same at every time; a far
// time shows every animation at its end, which is the model.
double renderTime(const RenderOptions& options)
{
    return options.modelValues ? 1e300 : AnimationClock::shared().now();
}

}  // namespace

std::shared_ptr<graphics::Image> Renderer::render(Layer& layer, const RenderOptions& options)
{
    const base::Rect area = options.area.value_or(layer.bounds()).standardized();
    const double scale = options.scale > 0 ? options.scale : 1;
    const int width = pixelsFor(area.width(), scale), height = pixelsFor(area.height(), scale);
    if (width < 1 || height < 1 || !graphics::withinBitmapLimits(width, height)) {
        base::log("Renderer: cannot render %@ points at scale %@", base::describe(area.size), scale);
        return nullptr;
    }
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    renderInto(layer, *bitmap, options);
    return graphics::Image::create(std::move(bitmap), scale);
}

void Renderer::renderInto(Layer& layer, graphics::Bitmap& bitmap, const RenderOptions& options)
{
    if (bitmap.isEmpty())
        return;
    layer.prepareTreeForRendering();
    const base::Rect area = options.area.value_or(layer.bounds()).standardized();
    const double scale = options.scale > 0 ? options.scale : 1;
    graphics::Canvas canvas(bitmap, options.opaque);
    const base::Rect deviceClip(0, 0, bitmap.width(), bitmap.height());
    if (options.opaque)
        canvas.clearRect(deviceClip);
    const auto toDevice = base::AffineTransform::makeTranslation(-area.minX(), -area.minY())
                              .concat(base::AffineTransform::makeScale(scale, scale));
    detail::paintLayerTree(canvas, layer, toDevice, deviceClip, renderTime(options));
}

}  // namespace ui
