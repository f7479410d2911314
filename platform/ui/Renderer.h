#pragma once

#include <memory>
#include <optional>

#include "base/Geometry.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"

namespace ui {

class Layer;

struct RenderOptions {
    // Pixels per point.
    double scale = 1;
    // An opaque render starts black and keeps every alpha at 255.
    bool opaque = false;
    // The part to render, in the layer's bounds coordinates; the whole bounds by default.
    std::optional<base::Rect> area;
    // Model values instead of what the running animations show now.
    bool modelValues = false;
};

// Draws a layer tree (laid out and displayed first) with QPainter, antialiased
// and with smooth image transforms: the window, snapshots of views and the export.
// The layer's own position and transform are left out; its opacity is applied.
class Renderer {
public:
    // None, with a log line, when the pixel size is empty or beyond the bitmap limits.
    static std::shared_ptr<graphics::Image> render(Layer& layer, const RenderOptions& options);
    // Into an existing bitmap whose pixel grid the area at the scale covers from its top left.
    static void renderInto(Layer& layer, graphics::Bitmap& bitmap, const RenderOptions& options);
};

}  // namespace ui
