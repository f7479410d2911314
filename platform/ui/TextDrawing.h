#pragma once

// Text drawing of text layers, for the ui module's .cpp files only.

#include "base/Geometry.h"
#include "graphics/Canvas.h"
#include "ui/TextLayer.h"

namespace ui::detail {

void drawTextLayer(graphics::Canvas& canvas, const TextLayer& layer, const base::Rect& bounds);

}  // namespace ui::detail
